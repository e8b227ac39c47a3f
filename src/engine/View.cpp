/*
 * Keeps the tree of views: who owns whom, where each view lies, how one is found by name, and how
 * it is drawn. A parent owns its children, while a child holds a plain pointer back that AddChild
 * sets and Detach clears. Placement, the search for the stage and redraw requests follow those
 * pointers up to the root, so a detached tree asks for no redraw. Destroy empties the weak
 * references first, then takes the view out and leaves the memory to the stage.
 */
#include "engine/View.h"

#include "engine/Canvas.h"
#include "engine/Painter.h"
#include "engine/Stage.h"

#include <algorithm>

namespace chainly {

View::View(std::string name)
    : m_name(std::move(name))
{
}

View::~View()
{
    // Weak references to this view go empty before any child is torn down, so code reached from a
    // child's destructor can't get this view through a ViewRef.
    m_self.reset();
    // Children first, in reverse, so a child's destructor still sees a live parent.
    while (!m_children.empty())
        m_children.pop_back();
}

bool View::IsVisibleInTree() const
{
    for (const View* v = this; v; v = v->m_parent) {
        if (!v->m_visible)
            return false;
    }
    return true;
}

Rect View::LocalRect() const
{
    // A size of 100 by 40 with pivot (0.5, 0) gives x from -50 to 50 and y from 0 to 40.
    return { -m_pivot.x * m_size.x, -m_pivot.y * m_size.y, m_size.x, m_size.y };
}

Vec2 View::AnchorPoint() const
{
    if (!m_parent)
        return {};
    Rect pr = m_parent->LocalRect();
    // In a parent 200 wide with pivot 0.5, anchor x 1 gives -100 + 1 * 200 = 100, its right edge.
    return { pr.x + m_anchor.x * pr.w, pr.y + m_anchor.y * pr.h };
}

Affine View::LocalToParent() const
{
    // The rightmost factor acts first: a point is scaled, then turned, both about the pivot at the
    // local origin, and only then moved into the parent's space.
    Affine m = Affine::Translate(AnchorPoint() + m_position);
    if (m_rotation != 0.0f)
        m = m * Affine::Rotate(m_rotation);
    if (m_scale.x != 1.0f || m_scale.y != 1.0f)
        m = m * Affine::Scale(m_scale);
    return m;
}

Affine View::LocalToLayout() const
{
    Affine m = LocalToParent();
    // Each ancestor multiplies from the left because its transform applies after those of the
    // views below it.
    for (const View* v = m_parent; v; v = v->m_parent)
        m = v->LocalToParent() * m;
    return m;
}

Affine View::LocalToCanvas() const
{
    return Canvas::FromLayoutTransform() * LocalToLayout();
}

Vec2 View::CanvasToLocal(Vec2 canvasPoint) const
{
    // A transform without an inverse, as with a scale of 0, falls through to a default point.
    if (auto inv = LocalToCanvas().Inverse())
        return inv->Apply(canvasPoint);
    return {};
}

View* View::AddChild(std::unique_ptr<View> child)
{
    if (!child)
        return nullptr;
    // The parent is set before the redraw request, and the returned pointer doesn't own the child.
    child->m_parent = this;
    m_children.push_back(std::move(child));
    MarkChanged();
    return m_children.back().get();
}

void View::SetParent(View& newParent)
{
    if (&newParent == m_parent || &newParent == this)
        return;
    // A view without a parent stays where it is: Detach has no owner to take it from and returns
    // nothing.
    if (auto owned = Detach())
        newParent.AddChild(std::move(owned));
}

std::unique_ptr<View> View::Detach()
{
    if (!m_parent)
        return nullptr;
    // Marked while still in the tree: the stage it leaves must draw without it.
    MarkChanged();
    auto& siblings = m_parent->m_children;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    // Ownership is moved out before the slot is erased; erasing a slot that still owned the view
    // would delete it in the middle of its own method.
    std::unique_ptr<View> self = std::move(*it);
    siblings.erase(it);
    m_parent = nullptr;
    return self;
}

void View::MarkDestroyed()
{
    // Dropping the handle makes IsDestroyed true and expires the ViewRefs through the whole
    // subtree, while the objects themselves still exist.
    m_self.reset();
    for (auto& child : m_children)
        child->MarkDestroyed();
}

void View::Destroy()
{
    if (IsDestroyed())
        return;
    MarkDestroyed();
    m_visible = false;
    // The stage is looked up before Detach, since it is reached through the parent chain. A view
    // without a parent yields nothing to bury and is only marked and hidden.
    Stage* stage = GetStage();
    auto owned = Detach();
    // Off any stage nothing can be running inside the view, so it goes at once.
    if (owned && stage)
        stage->Bury(std::move(owned));
}

int View::SiblingIndex() const
{
    if (!m_parent)
        return 0;
    const auto& s = m_parent->m_children;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i].get() == this)
            return static_cast<int>(i);
    }
    return 0;
}

void View::SetSiblingIndex(int index)
{
    if (!m_parent)
        return;
    auto& s = m_parent->m_children;
    int from = SiblingIndex();
    // The target is the index after the move: in A B C D, sending A to 2 leaves B C D, then
    // inserts at 2 for B C A D. The list holds at least this view, so the clamp range is valid.
    int to = std::clamp(index, 0, static_cast<int>(s.size()) - 1);
    if (from == to)
        return;
    auto owned = std::move(s[from]);
    s.erase(s.begin() + from);
    s.insert(s.begin() + to, std::move(owned));
    MarkChanged();
}

void View::SetAsLastSibling()
{
    if (m_parent)
        SetSiblingIndex(static_cast<int>(m_parent->m_children.size()) - 1);
}

void View::SetAsFirstSibling()
{
    SetSiblingIndex(0);
}

View* View::FindChild(std::string_view name) const
{
    for (const auto& c : m_children) {
        if (c->m_name == name)
            return c.get();
    }
    return nullptr;
}

// For "a/b" the first pass finds child a and leaves "b", the second looks for b inside a. A
// missing part ends the walk, and an empty path gives null rather than this view.
View* View::Find(std::string_view path) const
{
    const View* v = this;
    while (v && !path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        v = v->FindChild(part);
        path = slash == std::string_view::npos ? std::string_view {} : path.substr(slash + 1);
    }
    return v == this ? nullptr : const_cast<View*>(v);
}

View* View::FindDescendant(std::string_view name) const
{
    for (const auto& c : m_children) {
        if (c->m_name == name)
            return c.get();
        // A match deep inside an earlier child wins over a later direct child of the same name.
        if (View* found = c->FindDescendant(name))
            return found;
    }
    return nullptr;
}

View* View::Root()
{
    View* v = this;
    while (v->m_parent)
        v = v->m_parent;
    return v;
}

const View* View::Root() const
{
    const View* v = this;
    while (v->m_parent)
        v = v->m_parent;
    return v;
}

Stage* View::GetStage() const
{
    return Root()->m_stage;
}

void View::MarkChanged() const
{
    if (Stage* stage = GetStage())
        stage->RequestRedraw();
}

bool View::HandlesTouch() const
{
    // A drag callback alone makes the view take touches as well.
    return onPointerDown || onPointerUp || onPointerEnter || onPointerExit || onClick || HandlesDrag();
}

bool View::HandlesDrag() const
{
    return onBeginDrag || onDrag || onEndDrag;
}

void View::PointerDownEvent(const TouchEvent& e)
{
    // An unset callback is skipped because calling an empty std::function throws; the other event
    // methods do the same.
    if (onPointerDown)
        onPointerDown(e);
}

void View::PointerUpEvent(const TouchEvent& e)
{
    if (onPointerUp)
        onPointerUp(e);
}

void View::PointerEnterEvent(const TouchEvent& e)
{
    if (onPointerEnter)
        onPointerEnter(e);
}

void View::PointerExitEvent(const TouchEvent& e)
{
    if (onPointerExit)
        onPointerExit(e);
}

void View::BeginDragEvent(const TouchEvent& e)
{
    if (onBeginDrag)
        onBeginDrag(e);
}

void View::DragEvent(const TouchEvent& e)
{
    if (onDrag)
        onDrag(e);
}

void View::EndDragEvent(const TouchEvent& e)
{
    if (onEndDrag)
        onEndDrag(e);
}

void View::ClickEvent(const TouchEvent& e)
{
    if (onClick)
        onClick(e);
}

void View::Paint(Painter&, float) const
{
}

void View::PaintTree(Painter& painter, float parentAlpha) const
{
    if (!m_visible)
        return;
    // Alphas multiply down the tree: 0.5 inside 0.5 draws at 0.25. Both early returns come before
    // the first push, so pushes and pops stay paired.
    float alpha = parentAlpha * m_alpha;
    if (alpha <= 0.0f)
        return;
    painter.PushTransform(LocalToParent());
    Paint(painter, alpha);
    if (!m_children.empty()) {
        // The clip starts after the view's own Paint, so it limits the children only.
        if (m_clipChildren)
            painter.PushClip(LocalRect());
        // Index loop: a child's Paint never edits the tree, but stay safe if one does.
        for (std::size_t i = 0; i < m_children.size(); ++i)
            m_children[i]->PaintTree(painter, alpha);
        if (m_clipChildren)
            painter.PopClip();
    }
    painter.PopTransform();
}

}
