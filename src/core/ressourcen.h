#pragma once
// The program's built-in files (help pages, signal tones, the icon) live in the resources of
// tarvik_core. A static library's resources reach the program only when something calls their
// initialisation, so every user of them calls RessourcenEinbinden first.

namespace tarvik {

void RessourcenEinbinden();

} // namespace tarvik
