// What the program answers before any battle: usage, version, and a clear
// error with exit status 2 for each command line it cannot run.
#include <gtest/gtest.h>

#include "TempFolder.h"
#include "app/Program.h"
#include "platform/core/Log.h"

namespace {
// An empty start demands empty text. As a plain prefix it would match anything, and unexpected
// output would go unnoticed.
bool Begins(const std::string& text, const char* start) {
    return *start ? text.rfind(start, 0) == 0 : text.empty();
}
}  // namespace

TEST(ProgramTest, ExitStatusAndWhatItPrints) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* out;  // stdout starts with this ("": prints nothing)
        const char* err;  // stderr starts with this ("": prints nothing)
    } cases[] = {
        {{"--version"}, 0, "frontline " FRONTLINE_VERSION "\n", ""},
        {{"--help"}, 0, "usage: frontline [options]\n", ""},
        {{"--bogus"}, 2, "", "frontline: unknown option \"--bogus\" (see --help)\n"},
        {{"--seconds", "abc"}, 2, "", "frontline: --seconds: \"abc\" is not a number of seconds\n"},
        {{"--headless", "--seconds", "1"}, 2, "", "frontline: --headless needs --level NAME\n"},
        {{"--headless", "--level", "atlantis", "--seconds", "1"},
         2,
         "",
         "frontline: unknown level \"atlantis\""},
        {{"--level", "atlantis"}, 2, "", "frontline: unknown level \"atlantis\""},
        {{"--benchmark", "--level", "atlantis"}, 2, "", "frontline: benchmark: unknown level \"atlantis\""},
    };
    // The flag is global and reset on the last line; the loop uses only EXPECT, so a failed case
    // does not skip that reset.
    Log::SetQuiet(true);
    TempFolder folder("program");
    for (const Case& c : cases) {
        // Names the case by its first and last argument, such as "--level ... atlantis", because
        // every failure in the loop reports the same source line.
        SCOPED_TRACE(c.args.front() + " ... " + c.args.back());
        std::vector<std::string> args = c.args;
        // Points the stored settings at the temporary folder, so a developer's own configuration
        // neither affects the result nor gets changed.
        args.insert(args.end(), {"--config-dir", folder / "config"});
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int status = Program::Run(args);
        // Both captures end before the first check, so failure messages are printed normally and
        // not swallowed.
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, c.status);
        EXPECT_TRUE(Begins(out, c.out)) << "stdout: " << out;
        EXPECT_TRUE(Begins(err, c.err)) << "stderr: " << err;
    }
    Log::SetQuiet(false);
}
