// Help stays disabled until bubbles can be drawn, and a disabled help ignores every event.
#include "ui/events/help_bubble.h"

void _ui_help_bubble_event(uint32_t, int) {}
