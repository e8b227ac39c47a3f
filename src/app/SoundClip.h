#pragma once

#include <string>

namespace chainly {

// A sound the audio backend holds. The name matters: the click is found by its name.
struct SoundClip {
    std::string name;
    int id { -1 };          // the backend's handle; -1 when it could not take the clip
    double seconds { 0.0 }; // length as rendered
};

}
