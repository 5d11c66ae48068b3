// How often the test log asked to end the host session.
#pragma once

extern int engineer_aborts;
