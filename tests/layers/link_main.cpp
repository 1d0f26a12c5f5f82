// SPDX-License-Identifier: GPL-2.0-or-later
// The program of the link-only layer checks (one per room, see CMakeLists.txt):
// it never runs, it only has to link.
int main() { return 0; }
