#include "weapons/ScopeView.h"

#include <cmath>

#include "platform/input/Screen.h"
#include "platform/ui/Overlay.h"

void ScopeView::DeclareFields(FieldTable<ScopeView>& f) {
    f.Add("reticle", &ScopeView::reticle)
        .Add("lensRadius", &ScopeView::lensRadius)
        .Add("reticleColor", &ScopeView::reticleColor);
}

void ScopeView::Draw() const {
    const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    if (w <= 0 || h <= 0) return;
    const Vec2 c(w * 0.5f, h * 0.5f);
    const Rgba black{0, 0, 0, 1};
    const Rgba line = reticleColor;
    auto lens = [&](Vec2 centre, float r) {
        // The ring reaches past the screen's corners, so only the lens stays open.
        float outer = std::sqrt(w * w + h * h);
        Overlay::Circle(centre, (r + outer) * 0.5f, black, outer - r);
        Overlay::Circle(centre, r, {0, 0, 0, 0.6f}, 3.0f);  // the dark rim of the glass
    };
    const float r = lensRadius * h;
    switch (reticle) {
        case Reticle::Crosshair: {
            lens(c, r);
            Overlay::Line({c.x - r, c.y}, {c.x + r, c.y}, line, 1.5f);
            Overlay::Line({c.x, c.y - r}, {c.x, c.y + r * 0.15f}, line, 1.5f);
            // Heavy posts from the rim stop short of the centre; the drop marks sit below it.
            Overlay::Line({c.x - r, c.y}, {c.x - r * 0.3f, c.y}, line, 5.0f);
            Overlay::Line({c.x + r * 0.3f, c.y}, {c.x + r, c.y}, line, 5.0f);
            Overlay::Line({c.x, c.y - r}, {c.x, c.y - r * 0.3f}, line, 5.0f);
            for (int i = 1; i <= 4; ++i) {
                float y = c.y - r * 0.06f * static_cast<float>(i);
                float half = r * (i % 2 ? 0.02f : 0.035f);
                Overlay::Line({c.x - half, y}, {c.x + half, y}, line, 1.5f);
            }
            break;
        }
        case Reticle::Binoculars: {
            // Two overlapping lenses, a mil scale and a centre mark.
            const float br = h * 0.36f;
            Overlay::FillRect(Rect::MinMax({0, 0}, {w, c.y - br * 0.95f}), black);
            Overlay::FillRect(Rect::MinMax({0, c.y + br * 0.95f}, {w, h}), black);
            Overlay::FillRect(Rect::MinMax({0, 0}, {c.x - br * 1.95f, h}), black);
            Overlay::FillRect(Rect::MinMax({c.x + br * 1.95f, 0}, {w, h}), black);
            for (float side : {-1.0f, 1.0f}) {
                Vec2 lc(c.x + side * br * 0.8f, c.y);
                Overlay::Circle(lc, br + h * 0.08f, black, h * 0.16f);
            }
            Overlay::Line({c.x - br, c.y}, {c.x + br, c.y}, line, 1.0f);
            for (int i = -5; i <= 5; ++i) {
                float x = c.x + static_cast<float>(i) * br * 0.1f;
                float tick = i % 5 == 0 ? 10.0f : 5.0f;
                Overlay::Line({x, c.y}, {x, c.y + tick}, line, 1.0f);
            }
            Overlay::Line({c.x, c.y - 30}, {c.x, c.y + 30}, line, 1.0f);
            break;
        }
        case Reticle::Launcher: {
            // A wide field of view with brackets for the seeker.
            lens(c, r * 1.25f);
            const float b = h * 0.12f, arm = b * 0.35f;
            for (float sx : {-1.0f, 1.0f})
                for (float sy : {-1.0f, 1.0f}) {
                    Vec2 corner(c.x + sx * b * 1.6f, c.y + sy * b);
                    Overlay::Line(corner, {corner.x - sx * arm, corner.y}, line, 2.0f);
                    Overlay::Line(corner, {corner.x, corner.y - sy * arm}, line, 2.0f);
                }
            Overlay::Line({c.x - r, c.y}, {c.x - b * 1.8f, c.y}, line, 1.5f);
            Overlay::Line({c.x + b * 1.8f, c.y}, {c.x + r, c.y}, line, 1.5f);
            break;
        }
    }
}
