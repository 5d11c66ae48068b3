// The pooled memory style. Until its managers are in place it serves every slot as the slim style does.
#include "basictk/rtlcore/srcwrappers/memory_table.h"

void btk_memtable::fill_pooled() {
    fill_slim();
}
