/*
 * Gives preference pages one context: the shared settings, the profile store they are saved to, a
 * target, and a sleep and host resolver held as callables. SaveAll writes the settings and, on
 * failure, logs each problem the profile reports and shows them all in one stop box. PollUntil
 * repeats a check with the held sleep between tries.
 */
#include "preferences/PrefContext.h"

#include <thread>

#include "log/DiagLogSource.h"
#include "log/LogLevels.h"
#include "platform/ProfileStore.h"
#include "platform/StringTable.h"
#include "platform/UiBridge.h"
#include "preferences/PrefHostAddress.h"
#include "settings/AppSettings.h"

namespace corvane {
namespace {

// A function-local static, so the log source is built on first use and shared by every later call.
CDiagLogSource& PrefLog() {
    static CDiagLogSource log("Preferences", "Preference Pages", loglevel::kAlways);
    return log;
}

}  // namespace

// The sleep defaults to a real thread sleep and the resolver to ResolveHostToDottedIP; both are
// plain members that the other methods call through.
PrefContext::PrefContext(SharedSettings& s, CProfileStore& p, IPreferenceTarget* t)
    : settings(s),
      profile(p),
      target(t),
      sleep([](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); }),
      resolveHost(ResolveHostToDottedIP) {}

bool PrefContext::SaveAll() {
    if (settings.Save(profile)) {
        return true;
    }
    std::string problems;
    for (const std::string& p : profile.TakeProblems()) {
        PrefLog().Printf(loglevel::kAlways, "Saving the settings: %s", p.c_str());
        // Each problem goes on its own line under the fixed message, so two problems give the
        // message plus two lines.
        problems += "\n" + p;
    }
    Ui().MessageBox("The settings could not be saved." + problems, LoadString(ids::kAppCaption),
                    mb::kOk | mb::kIconStop);
    return false;
}

// Checks done up to count times with a sleep after each failure, then once more after the last
// sleep: count 3 means at most three sleeps and four checks. A count of zero or less gives one
// check and no sleep.
bool PrefContext::PollUntil(const std::function<bool()>& done, std::chrono::milliseconds interval,
                            int count) {
    for (int i = 0; i < count; ++i) {
        if (done()) {
            return true;
        }
        sleep(interval);
    }
    return done();
}

void ShowPrefStop(const std::string& text) {
    Ui().MessageBox(text, LoadString(ids::kAppCaption), mb::kOk | mb::kIconStop);
}

}  // namespace corvane
