#include "platform/win/tests/win_fixture.h"
