// The cursor tests of the containers use the shared image-drop recorder under their own name.
#pragma once

#include "ui/testing/image_drops.h"

using CursorDrops = ImageDrops;
