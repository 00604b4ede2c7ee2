/*
 * Turns each event into one line of JSON and hands it to the open file, the listeners and the
 * in-memory capture. The state is global, so there is one log at a time, and Open abandons the one
 * before. The first write error is kept and stops further writing to the file, while listeners and
 * capture go on. Close reports that error and puts a whole-run log in place only when there was
 * none.
 */
#include "platform/core/EventLog.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/core/AtomicFile.h"
#include "platform/core/Time.h"

namespace {
FILE* file = nullptr;
std::string target;        // the path the log is for
std::string writing;       // the file being written (target, or a partial file beside it)
bool pendingOpen = false;  // Live: opened at the first line
int writeError = 0;        // errno of the first failed write

// The pending flag is cleared first, so a failed open is not tried again at every line. EIO stands
// in when errno is 0, since a writeError of 0 means success.
bool OpenWriting() {
    pendingOpen = false;
    file = std::fopen(writing.c_str(), "w");
    if (!file) writeError = errno ? errno : EIO;
    return file != nullptr;
}
double origin = 0;
bool capturing = false;
std::vector<std::string> captured;
std::vector<std::pair<int, std::function<void(const std::string&)>>> listeners;
int nextListener = 1;

double Round(double v, double step) {
    return std::round(v / step) * step;
}

// Shortest text that reads back as the rounded value, so output is stable.
nlohmann::json Number(double v, double step) {
    double r = Round(v, step);
    // Rounding -0.0004 to 0.001 gives negative zero, which compares equal to 0 and is replaced
    // here by the plain one.
    if (r == 0) r = 0;  // no "-0"
    return r;
}

// Returns before building any JSON when nobody would receive the line.
void Emit(const char* kind, const EventLog::Field* begin, const EventLog::Field* end) {
    if (!file && !pendingOpen && !capturing && listeners.empty()) return;
    // The ordered type keeps insertion order, so "t" and "ev" lead and the fields follow as
    // passed. A field with one of those two names would overwrite it.
    nlohmann::ordered_json line;
    line["t"] = Number(Time::timeD - origin, 0.001);
    line["ev"] = kind;
    for (const EventLog::Field* f = begin; f != end; ++f) {
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, Vec3>)
                    line[f->name] = {Number(v.x, 0.01), Number(v.y, 0.01), Number(v.z, 0.01)};
                else if constexpr (std::is_same_v<T, double>)
                    line[f->name] = Number(v, 0.001);
                else
                    line[f->name] = v;
            },
            f->value);
    }
    std::string text = line.dump();
    if (pendingOpen) OpenWriting();
    if (file && !writeError) {
        // The newline is for the file only; listeners and capture get the bare line.
        text += '\n';
        if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) writeError = errno ? errno : EIO;
        text.pop_back();
    }
    // Walks the live list, so a listener must not subscribe or unsubscribe during its call.
    for (const auto& [id, listener] : listeners) listener(text);
    if (capturing) captured.push_back(std::move(text));
}
}  // namespace

bool EventLog::Open(const std::string& path, std::string& error, Mode mode) {
    Abandon();
    std::error_code ec;
    // A path that does not exist yet counts as regular, because opening it will create a regular
    // file.
    const bool regular = !std::filesystem::exists(path, ec) || std::filesystem::is_regular_file(path, ec);
    target = path;
    writing = regular && mode == Mode::WholeRun ? path + ".partial" : path;
    writeError = 0;
    if (mode == Mode::Live && regular) {
        // Only check now that the folder takes a file; the file itself waits for the first line.
        std::string folder = std::filesystem::path(path).parent_path().string();
        if (std::filesystem::is_directory(path, ec) ||
            !std::filesystem::is_directory(folder.empty() ? "." : folder, ec)) {
            error = "cannot write the event log " + path;
            return false;
        }
        pendingOpen = true;
        return true;
    }
    if (!OpenWriting()) {
        error = "cannot write the event log " + path + ": " + std::strerror(writeError);
        return false;
    }
    return true;
}

// With nothing open this succeeds, unless an earlier open failed and left its error.
bool EventLog::Close(std::string& error) {
    if (pendingOpen) OpenWriting();  // a log with no line is still an (empty) log
    if (!file) {
        bool ok = !writeError;
        if (!ok) error = "cannot write the event log " + target + ": " + std::strerror(writeError);
        Abandon();
        return ok;
    }
    // Buffered lines may reach the disk only now, so a full disk can first show here or in fclose.
    // The file is closed even after an error.
    if (!writeError && std::fflush(file) != 0) writeError = errno ? errno : EIO;
    if (std::fclose(file) != 0 && !writeError) writeError = errno ? errno : EIO;
    file = nullptr;
    std::string why;
    if (!writeError && writing != target && !AtomicFile::Commit(writing, target, why)) writeError = EIO;
    if (writeError) {
        error =
            "cannot write the event log " + target + ": " + (why.empty() ? std::strerror(writeError) : why);
        // The file is already closed, so this only removes the partial file and clears the names;
        // the target is untouched.
        Abandon();
        return false;
    }
    target.clear();
    writing.clear();
    return true;
}

// Does nothing after a successful Close, which clears both names. A live log keeps the lines it
// already has, since only a partial file is removed.
void EventLog::Abandon() {
    if (file) std::fclose(file);
    file = nullptr;
    if (!writing.empty() && writing != target) std::remove(writing.c_str());
    pendingOpen = false;
    target.clear();
    writing.clear();
}

bool EventLog::IsOpen() {
    return file != nullptr || pendingOpen || capturing;
}
void EventLog::SetOrigin(double gameTime) {
    origin = gameTime;
}

void EventLog::Write(const char* kind, std::initializer_list<Field> fields) {
    Emit(kind, fields.begin(), fields.end());
}

void EventLog::Write(const char* kind, const std::vector<Field>& fields) {
    Emit(kind, fields.data(), fields.data() + fields.size());
}

// Clears the lines when switched off too, so read Captured() first.
void EventLog::Capture(bool on) {
    capturing = on;
    captured.clear();
}

const std::vector<std::string>& EventLog::Captured() {
    return captured;
}

void EventLog::Flush() {
    if (file && std::fflush(file) != 0 && !writeError) writeError = errno ? errno : EIO;
}

// Ids start at 1 and are not reused, so an old id cannot remove a newer listener.
int EventLog::Subscribe(std::function<void(const std::string& line)> listener) {
    listeners.emplace_back(nextListener, std::move(listener));
    return nextListener++;
}

void EventLog::Unsubscribe(int id) {
    std::erase_if(listeners, [id](const auto& l) { return l.first == id; });
}
