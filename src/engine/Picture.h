#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace chainly {

// A picture an ImageView shows. `key` names it (a file path relative to the assets folder, or any unique id
// for downloaded pictures); `encoded` holds the file's bytes (PNG, JPEG, SVG) when they came from memory.
// The front end decodes it once and caches the result by key.
struct Picture {
    std::string key;
    std::shared_ptr<const std::vector<std::uint8_t>> encoded;

    bool IsEmpty() const { return key.empty(); }
    static Picture FromFile(std::string path) { return { std::move(path), nullptr }; }
    static Picture FromBytes(std::string key, std::vector<std::uint8_t> bytes)
    {
        return { std::move(key), std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)) };
    }
};

}
