/*
 * Makes a popup when the holder is shown and ends it when the holder is hidden or destroyed. If
 * the prefab yields nothing, the holder still counts as active, with no child.
 */
#include "ui/LmAutoLoader.h"

#include "ui/PopupCommon.h"
#include "ui/PopupLayer.h"

namespace chainly {

LmAutoLoader::LmAutoLoader(PopupLayer& layer, std::string name, Prefab prefab)
    : m_layer(layer)
    , m_name(std::move(name))
    , prefabForLoad(std::move(prefab))
{
}

LmAutoLoader::~LmAutoLoader()
{
    SetActive(false);
}

void LmAutoLoader::SetActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (active) {
        std::unique_ptr<PopupCommon> view = prefabForLoad ? prefabForLoad() : nullptr;
        if (!view)
            return;
        // Set before Open, so the popup already knows its holder while it is being opened.
        view->m_holder = this;
        child = &m_layer.Open(std::move(view));
        return;
    }
    // Both links are cut before End, so nothing End sets off finds this popup as the holder's
    // child.
    if (PopupCommon* leaving = std::exchange(child, nullptr)) {
        leaving->m_holder = nullptr;
        leaving->End();
    }
}

void LmAutoLoader::Forget(const PopupCommon& popup)
{
    if (child == &popup)
        child = nullptr;
}

}
