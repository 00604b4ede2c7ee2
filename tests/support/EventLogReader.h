#pragma once
// The event log as tests read it: every line one JSON object whose first two
// fields are "t" (game seconds, a number) and "ev" (the kind, a string), parsed
// in order, with lookups by kind. A line that breaks that form is left out and
// named in error(), so a test can insist that the whole log reads.
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

class EventLogReader {
public:
    // Keeps the order of the fields as written, so failure messages read like the log.
    using Event = nlohmann::ordered_json;

    // Lines as EventLog keeps them in memory: one line each, without its break.
    static EventLogReader FromLines(const std::vector<std::string>& lines) {
        EventLogReader log;
        for (size_t i = 0; i < lines.size(); ++i) log.Add(lines[i], i + 1);
        return log;
    }
    // A log file as --events writes it: every line ends with a line break.
    static EventLogReader FromFile(const std::filesystem::path& path) {
        EventLogReader log;
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            log.Fail(0, "cannot read " + path.string());  // not a line's fault
            return log;
        }
        std::stringstream text;
        text << in.rdbuf();
        const std::string all = text.str();
        size_t number = 0;
        for (size_t begin = 0; begin < all.size();) {
            size_t end = all.find('\n', begin);
            if (end == std::string::npos) {
                log.Fail(number + 1, "no line break after the last line (cut off?)");
                end = all.size();
            }
            log.Add(all.substr(begin, end - begin), ++number);
            begin = end + 1;
        }
        return log;
    }

    // Empty when every line is one event; otherwise the first fault, with its line number.
    const std::string& error() const { return error_; }
    const std::vector<Event>& events() const { return events_; }

    std::vector<Event> OfKind(const std::string& kind) const {
        std::vector<Event> out;
        for (const Event& e : events_)
            if (e["ev"] == kind) out.push_back(e);
        return out;
    }
    // Game time ("t") of every event of a kind.
    std::vector<float> Times(const std::string& kind) const {
        std::vector<float> out;
        for (const Event& e : OfKind(kind)) out.push_back(e["t"].get<float>());
        return out;
    }

private:
    void Add(const std::string& line, size_t number) {
        if (line.find('\n') != std::string::npos) return Fail(number, "a line break inside: " + line);
        Event e = Event::parse(line, nullptr, false);
        if (e.is_discarded() || !e.is_object()) return Fail(number, "not a JSON object: " + line);
        auto field = e.begin();
        if (field == e.end() || field.key() != "t" || !field->is_number())
            return Fail(number, "\"t\" (a number) is not the first field: " + line);
        ++field;
        if (field == e.end() || field.key() != "ev" || !field->is_string())
            return Fail(number, "\"ev\" (a string) is not the second field: " + line);
        events_.push_back(std::move(e));
    }
    void Fail(size_t number, const std::string& message) {
        if (error_.empty()) error_ = number ? "line " + std::to_string(number) + ": " + message : message;
    }

    std::vector<Event> events_;
    std::string error_;
};
