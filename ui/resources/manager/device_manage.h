// Showing, hiding and notifying devices by name through their classes. Main thread only.
#pragma once

// 0, or -1 for an unknown device or a class method that failed. A managed device stays managed.
int _ui_mgr_manage(const char* device);
int _ui_mgr_unmanage(const char* device);
// Tells every component of the device that it is about to be destroyed; 0 or -1.
int _ui_mgr_destroy_notify(const char* device);
