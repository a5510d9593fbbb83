// The test program's entry point: GoogleTest with a watchdog. A test that runs past its limit (a hang,
// a busy loop that ignores signals) ends the whole program at once with the test's name, so neither
// CTest nor a shuffled run of the binary stalls. EF_TEST_TIMEOUT sets the limit in seconds (default
// 60, above the slowest test's time even under the sanitizers); 0 turns the watchdog off.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

class Watchdog : public testing::EmptyTestEventListener {
public:
    explicit Watchdog(double limitSeconds) : limit_(limitSeconds), thread_([this] { Watch(); }) {}
    ~Watchdog() override { Stop(); }

    // Ends the watch; called once every test has run, before GoogleTest frees its listeners.
    void Stop() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void OnTestStart(const testing::TestInfo& info) override {
        std::lock_guard lock(mutex_);
        name_ = std::string(info.test_suite_name()) + "." + info.name();
        started_ = Clock::now();
        running_ = true;
    }
    void OnTestEnd(const testing::TestInfo&) override {
        std::lock_guard lock(mutex_);
        running_ = false;
    }

private:
    using Clock = std::chrono::steady_clock;

    void Watch() {
        std::unique_lock lock(mutex_);
        while (!stop_) {
            wake_.wait_for(lock, std::chrono::milliseconds(250));
            if (stop_ || !running_) continue;
            const double seconds = std::chrono::duration<double>(Clock::now() - started_).count();
            if (seconds < limit_) continue;
            std::fprintf(stderr, "\n[  TIMEOUT ] %s ran past %.0f s (EF_TEST_TIMEOUT); the test program stops\n",
                         name_.c_str(), limit_);
            std::fflush(stderr);
            std::fflush(stdout);
            _exit(124);  // the hung test holds the main thread: nothing can unwind it
        }
    }

    double limit_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string name_;
    Clock::time_point started_{};
    bool running_ = false;
    bool stop_ = false;
    std::thread thread_;  // last: it starts once everything it reads is there
};

double TimeoutFromEnvironment() {
    const char* text = std::getenv("EF_TEST_TIMEOUT");
    if (text == nullptr || *text == '\0') return 60.0;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(value >= 0)) {
        std::fprintf(stderr, "EF_TEST_TIMEOUT='%s' is not a number of seconds; using 60\n", text);
        return 60.0;
    }
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const double limit = TimeoutFromEnvironment();
    Watchdog* watchdog = limit > 0 ? new Watchdog(limit) : nullptr;
    if (watchdog) testing::UnitTest::GetInstance()->listeners().Append(watchdog);  // GoogleTest owns it
    const int status = RUN_ALL_TESTS();
    if (watchdog) watchdog->Stop();
    return status;
}
