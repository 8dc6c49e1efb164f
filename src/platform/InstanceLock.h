#pragma once

#include <string>

namespace corvane {

// One copy of the program per data folder: an exclusive lock on a file there, held for the rest
// of the process's life and released by the kernel however the process ends.
struct InstanceLock {
    enum class Status { Taken, HeldByAnother, Failed };
    Status status = Status::Failed;
    // HeldByAnother: the process id the holder wrote into the file; 0 when it is not known yet.
    long holder = 0;
    // Failed: why.
    std::string error;
};

// Takes the lock on the file at path, made with its folder when missing, and writes this
// process's id into it.
InstanceLock TakeInstanceLock(const std::string& path);

}  // namespace corvane
