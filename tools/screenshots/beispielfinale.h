#pragma once

#include "core/zustand.h"

// A final for the pictures: eight finalists with ten shots each (with machine positions),
// Thomas Wagner and Julia Schneider tied after shot 10 in the order by sum and decided by
// their shoot-off shot, header lines and a file name.
tarvik::Zustand BeispielFinale();
