// A UI interface object that plays a script instead of showing dialogs: it
// keeps each component's attributes and actions, and when a dialog is
// activated it runs its steps ("select <row>", "select-none", "press <button>",
// "activate <list>", "close") through the registered actions.
#pragma once

#include "launcher/ui_interface.h"

#include <cstdarg>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

class ScriptedUi : public UiInterface {
public:
    struct Action {
        ui_action_fn callback;
        void* data1;
        void* data2;
    };
    struct Component {
        std::u16string label;
        int sensitive = 1;
        std::vector<std::string> names;
        std::vector<std::u16string> labels;
        std::vector<std::string> selected;
        std::map<int, Action> actions;
    };

    std::vector<std::string> script;
    std::map<std::string, Component> components;
    std::vector<std::string> calls;
    int exit_status = -1;
    bool exited = false;
    int ui_log = -1;
    std::u16string message_title;
    std::u16string message_text;
    int initialize_result = 0;

    int Initialize(int*, char**, const char*, const char*) override { return initialize_result; }
    int CreateDevice(const char* device, const char*) override {
        calls.push_back(std::string("create ") + device);
        return 0;
    }
    int DestroyDevice(const char* device) override {
        calls.push_back(std::string("destroy ") + device);
        return 0;
    }
    int UnmanageDevice(const char*) override { return 0; }
    int ExitDevice(const char*, int status) override {
        exit_status = status;
        exited = true;
        return 0;
    }
    int SetAction(const char*, const char* component, int action, ui_action_fn callback, void* data1,
                  void* data2) override {
        components[component].actions[action] = {callback, data1, data2};
        return 0;
    }
    int GlobalModify(void* ignored, ...) override {
        va_list ap;
        va_start(ap, ignored);
        for (int attr = va_arg(ap, int); attr != 0; attr = va_arg(ap, int)) {
            int value = va_arg(ap, int);
            if (attr == UI_GLOBAL_UI_LOG) {
                ui_log = value;
            }
        }
        va_end(ap);
        return 0;
    }
    int Free(void*, ...) override { return 0; }
    int MessageDialog(int, const char16_t* title, const char16_t* message, void*, int, int) override {
        message_title = title != nullptr ? title : u"";
        message_text = message != nullptr ? message : u"";
        return 1;
    }

    int Modify(const char*, const char* component, ...) override {
        calls.push_back(std::string("modify ") + component);
        Component& c = components[component];
        va_list ap;
        va_start(ap, component);
        int result = 0;
        for (int attr = va_arg(ap, int); attr != 0 && result == 0; attr = va_arg(ap, int)) {
            switch (attr) {
            case UI_ATTR_LABEL:
                c.label = va_arg(ap, const char16_t*);
                break;
            case UI_ATTR_SENSITIVE:
                c.sensitive = va_arg(ap, int);
                break;
            case UI_ATTR_VISIBLE:
            case UI_ATTR_VALID_DROP_SITE:
            case UI_ATTR_INTEGER:
            case UI_ATTR_MIN_INTEGER:
            case UI_ATTR_MAX_INTEGER:
                (void)va_arg(ap, int);
                break;
            case UI_ATTR_DEFAULT_BUTTON:
                (void)va_arg(ap, const char*);
                break;
            case UI_ATTR_NAMES:
            case UI_ATTR_SELECTED_NAMES: {
                int n = va_arg(ap, int);
                auto** texts = va_arg(ap, const char**);
                auto& target = attr == UI_ATTR_NAMES ? c.names : c.selected;
                target.assign(texts, texts + n);
                break;
            }
            case UI_ATTR_LABELS: {
                int n = va_arg(ap, int);
                auto** texts = va_arg(ap, const char16_t**);
                c.labels.assign(texts, texts + n);
                break;
            }
            case UI_ATTR_ITEM_STATES:
                (void)va_arg(ap, int);
                (void)va_arg(ap, int*);
                break;
            default:
                result = -1;
            }
        }
        va_end(ap);
        return result;
    }

    int Inquire(const char*, const char* component, ...) override {
        va_list ap;
        va_start(ap, component);
        int result = AnswerList(components[component], ap);
        va_end(ap);
        return result;
    }
    int Retrieve(const char*, const char* component, ...) override {
        va_list ap;
        va_start(ap, component);
        int result = AnswerList(components[component], ap);
        va_end(ap);
        return result;
    }

    int ActivateDevice(const char* device) override {
        exited = false;
        for (const std::string& step : script) {
            if (exited) {
                break;
            }
            std::istringstream in(step);
            std::string verb, arg;
            in >> verb >> arg;
            if (verb == "select" || verb == "select-none") {
                Component& list = components["List1"];
                list.selected.clear();
                if (verb == "select") {
                    list.selected.push_back(list.names.at(std::stoul(arg)));
                }
                Fire("List1", UI_ACTION_SELECT);
            } else if (verb == "press" && components[arg].sensitive != 0) {
                Fire(arg, UI_ACTION_ACTIVATE);
            } else if (verb == "activate") {
                Fire(arg, UI_ACTION_ACTIVATE);
            } else if (verb == "close") {
                Fire(device, UI_ACTION_CLOSE);
            }
        }
        return exited ? exit_status : -1;
    }

private:
    std::vector<const char*> selection_view_;

    void Fire(const std::string& component, int action) {
        auto& actions = components[component].actions;
        auto it = actions.find(action);
        if (it != actions.end()) {
            it->second.callback(it->second.data1, it->second.data2);
        }
    }

    int AnswerList(Component& c, va_list ap) {
        for (int attr = va_arg(ap, int); attr != 0; attr = va_arg(ap, int)) {
            if (attr == UI_ATTR_SELECTED_NAMES) {
                int* count = va_arg(ap, int*);
                auto*** names = va_arg(ap, const char***);
                selection_view_.clear();
                for (const std::string& s : c.selected) {
                    selection_view_.push_back(s.c_str());
                }
                *count = static_cast<int>(selection_view_.size());
                *names = selection_view_.data();
            } else if (attr == UI_ATTR_LIST_TYPE || attr == UI_ATTR_SENSITIVE) {
                *va_arg(ap, int*) = attr == UI_ATTR_SENSITIVE ? c.sensitive : 0;
            } else {
                return -1;
            }
        }
        return 0;
    }
};
