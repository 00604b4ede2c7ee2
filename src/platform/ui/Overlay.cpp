/*
 * Collects drawing requests into one list shared by the whole program. The drawing calls pack
 * their arguments into a Command and pass it to Push, which stamps the layer and appends it, so
 * requests stay in the order they were made. Commands() returns the list itself, not a copy: a
 * later request or Clear() changes what the caller is looking at.
 */
#include "platform/ui/Overlay.h"

namespace {
// A count, not a flag, so scopes can nest: with two alive, the end of the inner one leaves 1 and
// requests still go beneath.
int underCanvases = 0;  // UnderCanvases scopes alive

std::vector<Overlay::Command>& List() {
    static std::vector<Overlay::Command> list;
    return list;
}

// Every request takes the layer in force when it is made.
void Push(Overlay::Command&& c) {
    c.underCanvases = underCanvases > 0;
    List().push_back(std::move(c));
}
}  // namespace

Overlay::UnderCanvases::UnderCanvases() {
    ++underCanvases;
}

Overlay::UnderCanvases::~UnderCanvases() {
    --underCanvases;
}

void Overlay::Text(Vec2 position, std::string_view text, Rgba color, float size, TextAnchor anchor) {
    Command c;
    c.kind = Command::Kind::Text;
    c.a = position;
    c.color = color;
    c.size = size;
    c.anchor = anchor;
    // The command keeps its own copy, as the viewed characters may be gone before the list is
    // read.
    c.text = std::string(text);
    Push(std::move(c));
}

void Overlay::FillRect(const Rect& rect, Rgba color) {
    Command c;
    c.kind = Command::Kind::FillRect;
    c.a = rect.Min();
    c.b = rect.Max();
    c.color = color;
    Push(std::move(c));
}

void Overlay::StrokeRect(const Rect& rect, Rgba color, float thickness) {
    Command c;
    c.kind = Command::Kind::StrokeRect;
    c.a = rect.Min();
    c.b = rect.Max();
    c.color = color;
    c.size = thickness;
    Push(std::move(c));
}

void Overlay::Line(Vec2 from, Vec2 to, Rgba color, float thickness) {
    Command c;
    c.kind = Command::Kind::Line;
    c.a = from;
    c.b = to;
    c.color = color;
    c.size = thickness;
    Push(std::move(c));
}

void Overlay::Circle(Vec2 center, float radius, Rgba color, float thickness) {
    Command c;
    c.kind = Command::Kind::Circle;
    c.a = center;
    c.size = radius;
    c.thickness = thickness;
    c.color = color;
    Push(std::move(c));
}

void Overlay::Image(const Rect& rect, std::string_view sprite, Rgba tint) {
    Command c;
    c.kind = Command::Kind::Image;
    c.a = rect.Min();
    c.b = rect.Max();
    c.color = tint;
    c.text = std::string(sprite);
    Push(std::move(c));
}

const std::vector<Overlay::Command>& Overlay::Commands() {
    return List();
}
void Overlay::Clear() {
    List().clear();
}
