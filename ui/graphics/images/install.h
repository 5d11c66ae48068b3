// Puts the image library behind the kernel's image calls and the toolkit's start-up.
#pragma once

// Run once by the toolkit's initialisation, before the kernel starts.
void ui_images_install();
