// Islands scattered over both boards when the option is on.
#pragma once

void PlaceIslands();
