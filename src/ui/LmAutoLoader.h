#pragma once

#include <functional>
#include <memory>
#include <string>

namespace chainly {

class PopupCommon;
class PopupLayer;

// A popup holder with its loader: the popup's view exists only while the holder is shown. Showing it
// makes the view from `prefabForLoad` at once, in the popup layer; hiding it ends the view at once (the
// popup leaves the back-key registry and a later show makes a fresh view, while the old one still fades
// out). Showing a holder that is shown keeps the view it has.
class LmAutoLoader {
public:
    using Prefab = std::function<std::unique_ptr<PopupCommon>()>;

    LmAutoLoader(PopupLayer& layer, std::string name, Prefab prefabForLoad);
    ~LmAutoLoader();
    LmAutoLoader(const LmAutoLoader&) = delete;
    LmAutoLoader& operator=(const LmAutoLoader&) = delete;

    const std::string& Name() const { return m_name; }
    bool IsActive() const { return m_active; }
    void SetActive(bool active);
    // The view made for the current show, or nothing.
    PopupCommon* Child() const { return child; }

private:
    friend class PopupCommon;
    void Forget(const PopupCommon& popup);

    PopupLayer& m_layer;
    std::string m_name;
    Prefab prefabForLoad;
    PopupCommon* child { nullptr };
    bool m_active { false };
};

}
