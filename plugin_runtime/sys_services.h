// Small operating-system services of the plug-in's library: the crash-policy switch from ALLOW_CRASH,
// the non-interactive flag, a few constant answers, and the one-shot alarm timer that stands in for
// the alarm signal (a thread that waits on a condition variable and calls the alarm handler).
#pragma once

#include <cstdint>

extern "C" {

inline constexpr int ALARM_SIGNAL = 14;
typedef void (*alarm_handler_fn)(int value);

// 3 while undecided (ALLOW_CRASH, read once, decides: "ALWAYS" gives 3, another value 2).
int crash_mode_get();
int crash_mode_set(int mode);
// A locked mode is replaced only by another locked setting.
int crash_mode_set_locked(int mode, int lock);
void noninteractive_flag_set(int flag);
int noninteractive_flag_get();

double round_half_up(double x);
void sys_nop();
int sys_true();
int sys_minus_one();
// 0; the first call of each says "DUMMY - getpid" while a run mode is set.
int user_id_get();
int group_id_get();
int process_id_get();

// The computer name as wide text of at most 64 characters (and fewer than `maximum`); non-zero when
// it was read, else the text is empty.
int computer_name_w(char16_t* out, int32_t maximum);
const char16_t* computer_name_w_cached();
// The address of the computer name: 4 (IPv4) or 16 (IPv6) bytes into `out`, their count, 0 when the
// name does not resolve.
int local_host_address(unsigned char* out);

// Display services of other platforms: while a run mode is set each says "DUMMY - <name>".
int get_key_buffer();
int x11_encode_true_color();
int x11_decode_true_color();
void x_create_cmap_graphics();
void x_create_gc_graphics();
int x_create_visual_graphics();
int x_has_input_device();
int x_pseudocolor_mapsize();
int max_pseudocolor_map_size();
void x_setup_color_map();
void x_setup_gc();
int is_bad_japanese_server();
int putxyres();
int ozm_set_input_devices_allowed();
int set_get_display_func();
int set_init_active_area_func();

// Raw printing. A printer name that is a path ("/..." or "./...") receives the bytes as a file;
// another name is a printer of `lp`, which gets the spooled document when the printer is closed.
// `*printer` is the caller's handle, null when closed. 1 on success, else 0.
int WIN32_open_printer(const char* printer_name, const char* document_name, void** printer);
int WIN32_close_printer(void** printer);
// The count written, or -1 (the printer is then closed).
int WIN32_write_printer(void** printer, const void* bytes, int count);

// Signal 14 sets the alarm handler (and gives it back); the others go to the C library's signal(),
// which gives the previous handler (null when it refuses).
alarm_handler_fn signal_set(int number, alarm_handler_fn handler);
// After `seconds` the alarm handler is called with 10, unless cancelled first. A pending alarm is
// cancelled by a new one. 0.
int alarm_start(int seconds);
void alarm_cancel();
}
