/*
 * Paints a full-screen sight in one of three styles, using only overlay lines, circles and
 * rectangles. Draw works out the screen's centre and the lens radius, masks everything outside the
 * glass in black, then lays the reticle over it. Most sizes are fractions of the screen's height,
 * so the picture keeps its proportions across resolutions, while line widths and a few small marks
 * are in fixed pixels. Nothing is kept between calls, so the caller has to draw it again each
 * frame.
 */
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
    // Covers everything from r outwards with one thick stroke. At 1920 by 1080 and r = 508, outer
    // is 2203, so a circle of radius 1355 is stroked 1695 wide.
    auto lens = [&](Vec2 centre, float r) {
        // The ring reaches past the screen's corners, so only the lens stays open.
        float outer = std::sqrt(w * w + h * h);
        Overlay::Circle(centre, (r + outer) * 0.5f, black, outer - r);
        Overlay::Circle(centre, r, {0, 0, 0, 0.6f}, 3.0f);  // the dark rim of the glass
    };
    // Sizes the crosshair and launcher views; the binoculars use a radius of their own.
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
            // Marks sit at 0.06, 0.12, 0.18 and 0.24 of r, all short of the lower post's end at
            // 0.3 r. Even ones are wider, so they can be told apart.
            for (int i = 1; i <= 4; ++i) {
                float y = c.y - r * 0.06f * static_cast<float>(i);
                float half = r * (i % 2 ? 0.02f : 0.035f);
                Overlay::Line({c.x - half, y}, {c.x + half, y}, line, 1.5f);
            }
            break;
        }
        case Reticle::Binoculars: {
            // Two overlapping lenses: the black is laid in thin bands around
            // the open span of each row (one span where the lenses overlap).
            const float br = h * 0.4f, offset = br * 0.75f, band = 2.0f;
            for (float y = 0; y < h; y += band) {
                const float dy = y + band * 0.5f - c.y;
                // Rows beyond the lenses are wholly black; leaving here also keeps the square root
                // below from going negative.
                if (std::abs(dy) >= br) {
                    Overlay::FillRect(Rect(0, y, w, band), black);
                    continue;
                }
                // Half the width of either lens at this row, taken at the middle of the band.
                const float half = std::sqrt(br * br - dy * dy);
                const float l1 = c.x - offset - half, r1 = c.x - offset + half;
                const float l2 = c.x + offset - half, r2 = c.x + offset + half;
                Overlay::FillRect(Rect(0, y, l1, band), black);
                // The gap between the lenses exists only where half is less than offset. At a
                // height of 1080, br is 432 and offset 324, so the gap opens about 286 px above
                // and below the centre.
                if (l2 > r1) Overlay::FillRect(Rect(r1, y, l2 - r1, band), black);
                Overlay::FillRect(Rect(r2, y, w - r2, band), black);
            }
            Overlay::Line({c.x - br, c.y}, {c.x + br, c.y}, line, 1.0f);
            for (int i = -5; i <= 5; ++i) {
                float x = c.x + static_cast<float>(i) * br * 0.1f;
                // Long ticks fall at -5, 0 and 5, the middle and both ends of the scale.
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
                    // Each sign pair gives one corner of a box 3.2 b wide and 2 b high; the arms
                    // subtract the same signs, so they point inwards.
                    Vec2 corner(c.x + sx * b * 1.6f, c.y + sy * b);
                    Overlay::Line(corner, {corner.x - sx * arm, corner.y}, line, 2.0f);
                    Overlay::Line(corner, {corner.x, corner.y - sy * arm}, line, 2.0f);
                }
            Overlay::Line({c.x - r, c.y}, {c.x - b * 1.8f, c.y}, line, 1.5f);
            Overlay::Line({c.x + b * 1.8f, c.y}, {c.x + r, c.y}, line, 1.5f);
            if (showCrosshair) {
                Overlay::Line({c.x - 14, c.y}, {c.x + 14, c.y}, line, 1.5f);
                Overlay::Line({c.x, c.y - 14}, {c.x, c.y + 14}, line, 1.5f);
            }
            break;
        }
    }
}
