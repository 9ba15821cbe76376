// The program's own pictures, drawn in code: the project tree's image strip, tool-bar
// buttons, the program icon and the splash picture.
#pragma once

#include <cstdint>

#include <QIcon>
#include <QImage>
#include <QPixmap>

// The tree image of a resource type: 2 x type, datasets 16 + 2 x domain (22 for no domain).
int TreeImageIndex(int type, int domain);
// Image `index` of the 22-pixel strip (0 .. 22; 22 is the dataset without a domain).
QPixmap TreeImage(int index);
// A tool-bar command's picture at every tool-bar size: the program's own SVG for its own
// commands, the desktop theme's (with a drawn fallback) for standard ones; null for a
// command that has none.
QIcon CommandIcon(uint32_t command);
QIcon ProgramIcon();
// The 520 x 317 splash picture.
QImage SplashPicture();
