// Runs the stand-in name server for a test: started on a free loopback port
// with a records file, stopped when the object goes.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

class NameServerProcess {
public:
    NameServerProcess() = default;
    NameServerProcess(const NameServerProcess&) = delete;
    NameServerProcess& operator=(const NameServerProcess&) = delete;
    ~NameServerProcess() { Stop(); }

    // False when the program did not start or did not tell its port in time.
    bool Start(const std::string& program, const std::string& records_file) {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) {
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        std::vector<std::string> words = {program, "-port", "0", "-records", records_file};
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (spawned != 0) {
            pid_ = -1;
            close(out[0]);
            return false;
        }
        std::string line = ReadLine(out[0]);
        close(out[0]);
        return std::sscanf(line.c_str(), "nameserver: listening on port %d", &port_) == 1 && port_ > 0;
    }

    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            pid_ = -1;
        }
    }

    int32_t Port() const { return port_; }

private:
    // The first line, waiting at most a few seconds for each piece of it.
    static std::string ReadLine(int fd) {
        constexpr int kWaitMilliseconds = 5000;
        std::string line;
        char c = 0;
        pollfd ready{fd, POLLIN, 0};
        while (poll(&ready, 1, kWaitMilliseconds) > 0 && read(fd, &c, 1) == 1 && c != '\n') {
            line += c;
        }
        return line;
    }

    pid_t pid_ = -1;
    int32_t port_ = 0;
};
