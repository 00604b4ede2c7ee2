#include "platform/core/EventLog.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/core/Time.h"

namespace {
FILE* file = nullptr;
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
    if (r == 0) r = 0;  // no "-0"
    return r;
}

void Emit(const char* kind, const EventLog::Field* begin, const EventLog::Field* end) {
    if (!file && !capturing && listeners.empty()) return;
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
    if (file) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fputc('\n', file);
    }
    for (const auto& [id, listener] : listeners) listener(text);
    if (capturing) captured.push_back(std::move(text));
}
}  // namespace

bool EventLog::Open(const std::string& path, std::string& error) {
    Close();
    file = std::fopen(path.c_str(), "w");
    if (!file) {
        error = "cannot write the event log " + path;
        return false;
    }
    return true;
}

void EventLog::Close() {
    if (file) std::fclose(file);
    file = nullptr;
}

bool EventLog::IsOpen() {
    return file != nullptr || capturing;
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

void EventLog::Capture(bool on) {
    capturing = on;
    captured.clear();
}

const std::vector<std::string>& EventLog::Captured() {
    return captured;
}

void EventLog::Flush() {
    if (file) std::fflush(file);
}

int EventLog::Subscribe(std::function<void(const std::string& line)> listener) {
    listeners.emplace_back(nextListener, std::move(listener));
    return nextListener++;
}

void EventLog::Unsubscribe(int id) {
    std::erase_if(listeners, [id](const auto& l) { return l.first == id; });
}
