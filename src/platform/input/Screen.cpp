/*
 * Clamps both dimensions to at least 1, so Aspect() cannot divide by zero.
 */
#include "platform/input/Screen.h"

void Screen::SetSize(int width, int height) {
    width_ = width < 1 ? 1 : width;
    height_ = height < 1 ? 1 : height;
}
