#include "ui/Scene.h"

#include "engine/Canvas.h"
#include "engine/View.h"

namespace chainly {

Scene::Scene(std::string name)
    : m_name(std::move(name))
{
}

Scene::~Scene()
{
    Unmount();
}

void Scene::Mount(Stage& stage, View& layer)
{
    auto* root = layer.Add<View>(m_name);
    root->SetSize({ Canvas::WIDTH, Canvas::HEIGHT });
    m_root = root->WeakRef();
    m_scope = std::make_unique<Scope>(stage);
}

void Scene::Unmount()
{
    // The scope first: nothing of the scene may run against views that are going.
    if (m_scope)
        m_scope->Close();
    if (View* root = m_root.Get())
        root->Destroy();
    m_root = {};
}

}
