// The native window layer's start and end (system-dependent level 2).
#pragma once

// 0 when the window system is open, -1 when no display can be opened.
int _uint_open(int* argc, char** argv, const char* class_name);
int _uint_close();
