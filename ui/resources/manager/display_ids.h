// Whether the toolkit shows message ids in place of texts.
#pragma once

// Non-zero while display ids are shown.
int _ui_trans_display_ids();
