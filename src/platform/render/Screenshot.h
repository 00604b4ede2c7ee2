#pragma once
// Pictures of the game to PNG files.
#include <cstdint>
#include <string>

class Screenshot {
public:
    // Writes the frame being made to `path` once it is drawn, at `superSize` times
    // the screen's resolution (1..4; above 1 the 3D picture is drawn again that
    // large, without the overlay). Without a renderer it logs a warning.
    static void Capture(const std::string& path, int superSize = 1);

    // PNG-encodes an RGBA8 picture; `bottomUp` when the first row is the bottom one
    // (as GL reads pixels). False with `error` when the file cannot be written.
    static bool WritePng(const std::string& path, int width, int height, const uint8_t* rgba, bool bottomUp,
                         std::string& error);

    // Internal: the renderer takes the pending request (empty path when none).
    struct Request {
        std::string path;
        int superSize = 1;
    };
    static Request TakeRequest();
    static bool HasRequest();
};
