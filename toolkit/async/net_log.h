// The net log: a per-process log of the communication layers, written only
// when OZM_NET_LOG names a folder, with lines chosen per application module
// and debug level through a small status table.
#pragma once

#include <cstdint>
#include <cstdio>

extern "C" {

int ozm_net_log_enabled();
// The file "<OZM_NET_LOG>/ozmnet_<pid>.log", or standard error when it cannot be opened.
FILE* ozm_net_log_stream();
// Actions: 1 set the level's stream, 2 set and enable it, 3 all levels set and enabled, 4 clear and
// disable the level, 5 all levels. Always 1; nothing happens with the net log off.
int ozm_log_status_update(int action, int module, int level, FILE* stream, const char* caller,
                          const char* data);
// 1 and the stream when a line of that module and level is to be written.
int ozm_log_get_stream(int module, int level, FILE** stream);
int ozm_log_printf(int module, int level, const char* area, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// A line of the communication layers' module (kNetLogModule) at the level.
int ozm_net_log_at(int level, const char* area, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int ozm_log_fprintf(FILE* stream, const char* area, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

int ozm_max_path_chars();
int ozm_max_path_bytes();
// Seconds since 1970 and the millisecond part of the current time.
void ozm_time_now(int64_t* seconds, int32_t* milliseconds);
}

// The module and level the communication layers write at.
constexpr int kNetLogModule = 1;
constexpr int kNetLogLevel = 2;
