/*
 * Checks TakeInstanceLock across processes. A forked child takes the lock and reports over a pipe,
 * and the parent must then be refused with the child's pid. Once the child is killed and reaped,
 * the lock can be taken again. A lock path under a regular file must fail with an error that names
 * the problem.
 */
#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fakes/TempDir.h"

namespace corvane {
namespace {

// Another process holds the lock until it ends, however it ends: killed, it leaves the lock
// to the next taker.
TEST(InstanceLock, HeldUntilTheHolderEndsHoweverItEnds) {
    testing::TempDir dir;
    const std::string path = dir / "database/corvane.lock";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // The parent blocks on the pipe until the child has tried the lock, so its own attempt cannot
    // run first. The child then pauses, holding the lock until it is killed.
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const bool taken = TakeInstanceLock(path).status == InstanceLock::Status::Taken;
        const char byte = taken ? 'y' : 'n';
        [[maybe_unused]] const ssize_t n = ::write(ready[1], &byte, 1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');

    const InstanceLock second = TakeInstanceLock(path);
    EXPECT_EQ(second.status, InstanceLock::Status::HeldByAnother);
    EXPECT_EQ(second.holder, holder);

    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    const InstanceLock after = TakeInstanceLock(path);
    EXPECT_EQ(after.status, InstanceLock::Status::Taken) << after.error;
}

TEST(InstanceLock, AFolderThatCannotBeMadeIsAFailure) {
    testing::TempDir dir;
    ::close(::creat((dir / "file").c_str(), 0644));
    const InstanceLock underAFile = TakeInstanceLock(dir / "file/corvane.lock");
    EXPECT_EQ(underAFile.status, InstanceLock::Status::Failed);
    EXPECT_NE(underAFile.error.find("not a folder"), std::string::npos) << underAFile.error;
}

}  // namespace
}  // namespace corvane
