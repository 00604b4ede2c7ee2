#pragma once
// The match's event log: one JSON object per line, {"t": game seconds since
// the match start, "ev": kind, ...fields}, in the order events happen. Writes
// go nowhere until a file is opened (--events FILE). Numbers are rounded (time
// to 1 ms, positions to 1 cm) so the same run gives the same bytes.
//
//     EventLog::Write("spawn", {{"actor", id}, {"team", 0}, {"pos", position}});
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Math.h"

class EventLog {
public:
    using Value = std::variant<int64_t, double, bool, std::string, Vec3, std::vector<int64_t>,
                               std::vector<std::string>>;
    struct Field {
        const char* name;
        Value value;
        Field(const char* n, int v) : name(n), value(static_cast<int64_t>(v)) {}
        Field(const char* n, int64_t v) : name(n), value(v) {}
        Field(const char* n, size_t v) : name(n), value(static_cast<int64_t>(v)) {}
        Field(const char* n, float v) : name(n), value(static_cast<double>(v)) {}
        Field(const char* n, double v) : name(n), value(v) {}
        Field(const char* n, bool v) : name(n), value(v) {}
        Field(const char* n, const char* v) : name(n), value(std::string(v)) {}
        Field(const char* n, std::string v) : name(n), value(std::move(v)) {}
        Field(const char* n, const Vec3& v) : name(n), value(v) {}
        Field(const char* n, std::vector<int64_t> v) : name(n), value(std::move(v)) {}
        Field(const char* n, std::vector<std::string> v) : name(n), value(std::move(v)) {}
    };

    // How the file comes to be. WholeRun: lines go to PATH.partial, renamed
    // to PATH by Close, so a run that fails leaves an existing PATH as it was.
    // Live: PATH itself, for readers that follow a running game, opened (and
    // emptied) only at the first line, so a run that fails before its match
    // starts leaves it as it was. A PATH that is not a regular file (a pipe,
    // /dev/stdout) is written directly either way.
    enum class Mode { WholeRun, Live };
    // False when the file cannot be written.
    static bool Open(const std::string& path, std::string& error, Mode mode = Mode::WholeRun);
    // Ends the log; false with `error` when any line could not be written
    // (a full disk), and then the log is not put in place.
    static bool Close(std::string& error);
    // Ends the log of a failed run without putting it in place.
    static void Abandon();
    // Abandons, when it goes, a log that was not closed by then (every failed return of a run).
    struct AbandonUnlessClosed {
        ~AbandonUnlessClosed() { Abandon(); }
    };
    static bool IsOpen();
    // Game time that "t" counts from.
    static void SetOrigin(double gameTime);
    static void Write(const char* kind, std::initializer_list<Field> fields = {});
    static void Write(const char* kind, const std::vector<Field>& fields);
    // Lines written since Open (also kept in memory while Capture is on, for tests).
    static void Capture(bool on);
    static const std::vector<std::string>& Captured();
    static void Flush();
    // Listeners see every line as it is written, file or no file (the statistics
    // screen of a windowed match). They must not write to the log themselves.
    static int Subscribe(std::function<void(const std::string& line)> listener);
    static void Unsubscribe(int id);
};
