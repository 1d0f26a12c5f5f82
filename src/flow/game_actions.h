// SPDX-License-Identifier: GPL-2.0-or-later
// The actions the menus run in the rooms above the toolkit (see
// ui/menu_actions.h). The program installs them at its start; a test that
// drives a menu installs them with its fresh machine.
#pragma once

void InstallGameActions();
