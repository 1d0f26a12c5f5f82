// What happens when a side's eighth ship sinks.
#pragma once

void EndGame();
