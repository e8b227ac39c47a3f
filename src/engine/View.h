#pragma once

#include "engine/Affine.h"
#include "engine/Color.h"
#include "engine/Rect.h"
#include "engine/TouchEvent.h"
#include "engine/Vec2.h"
#include "engine/ViewRef.h"
#include "engine/WheelEvent.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace chainly {

class Painter;
class Stage;

// A node of the retained view tree.
//
// Geometry (layout units, y up):
// - the view's local space has its origin at the pivot; its rectangle spans `size` around it, placed by
//   `pivot` (0..1 of the size; (0.5, 0.5) = centre, the default);
// - `position` is the offset of the pivot from the anchor point, which is the point `anchor` (0..1) of the
//   parent's rectangle. With the default anchor and pivot (0.5, 0.5) the position is relative to the
//   parent's pivot, as the game's numbers are (board row 0 at y -403);
// - scale and rotation (degrees, counter-clockwise) act about the pivot.
//
// Colour is the view's own graphic colour (text, tile); `alpha` multiplies the whole subtree (a group fade).
// Children are owned by their parent and drawn in order (last on top); touches go to the topmost.
class View {
public:
    explicit View(std::string name = {});
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    Vec2 Position() const { return m_position; }
    void SetPosition(Vec2 position) { Assign(m_position, position); }
    Vec2 Anchor() const { return m_anchor; }
    void SetAnchor(Vec2 anchor) { Assign(m_anchor, anchor); }
    Vec2 Pivot() const { return m_pivot; }
    void SetPivot(Vec2 pivot) { Assign(m_pivot, pivot); }
    Vec2 Size() const { return m_size; }
    void SetSize(Vec2 size) { Assign(m_size, size); }
    Vec2 Scale() const { return m_scale; }
    void SetScale(Vec2 scale) { Assign(m_scale, scale); }
    void SetScale(float uniform) { Assign(m_scale, Vec2 { uniform, uniform }); }
    float Rotation() const { return m_rotation; }
    void SetRotation(float degrees) { Assign(m_rotation, degrees); }

    Color GetColor() const { return m_color; }
    void SetColor(Color color) { Assign(m_color, color); }
    float Alpha() const { return m_alpha; }
    void SetAlpha(float alpha) { Assign(m_alpha, alpha); }

    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { Assign(m_visible, visible); }
    // Visible itself and every ancestor visible.
    bool IsVisibleInTree() const;

    // Whether a touch on this view's rectangle can hit it (an image or a button, not a label).
    bool IsTouchable() const { return m_touchable; }
    void SetTouchable(bool touchable) { m_touchable = touchable; }
    // Children are drawn and hit only inside this view's rectangle (scrolling lists).
    bool ClipsChildren() const { return m_clipChildren; }
    void SetClipChildren(bool clip) { Assign(m_clipChildren, clip); }

    // The view's rectangle in its local space.
    Rect LocalRect() const;
    // The anchor point in the parent's local space (the parent's pivot when there is no parent).
    Vec2 AnchorPoint() const;
    Affine LocalToParent() const;
    // Local space to the layout space of the tree's root.
    Affine LocalToLayout() const;
    // Local space to canvas coordinates (origin top-left, y down), the tree's root being the canvas.
    Affine LocalToCanvas() const;
    Vec2 CanvasToLocal(Vec2 canvasPoint) const;
    Vec2 LocalToCanvasPoint(Vec2 localPoint) const { return LocalToCanvas().Apply(localPoint); }
    // The centre of the view's rectangle in canvas coordinates (where a test taps it).
    Vec2 CanvasCenter() const { return LocalToCanvasPoint(LocalRect().Center()); }

    View* Parent() const { return m_parent; }
    const std::vector<std::unique_ptr<View>>& Children() const { return m_children; }
    std::size_t ChildCount() const { return m_children.size(); }
    View* ChildAt(std::size_t index) const { return index < m_children.size() ? m_children[index].get() : nullptr; }

    View* AddChild(std::unique_ptr<View> child);
    template <class T, class... Args>
    T* Add(Args&&... args)
    {
        auto child = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = child.get();
        AddChild(std::move(child));
        return raw;
    }
    // Moves the view (owned by its current parent) to the end of another parent's children.
    void SetParent(View& newParent);
    // Takes the view out of its parent and hands it to the caller.
    std::unique_ptr<View> Detach();
    // Removes the view from the tree now; weak references to it and its subtree go empty at once, the
    // memory is freed at the end of the frame (so a button may destroy its own popup from its click).
    void Destroy();
    bool IsDestroyed() const { return m_self == nullptr; }

    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();

    // A direct child by name.
    View* FindChild(std::string_view name) const;
    // A path of child names separated by '/', from this view.
    View* Find(std::string_view path) const;
    // The first view of the subtree (depth first, this view excluded) with this name.
    View* FindDescendant(std::string_view name) const;
    template <class T>
    T* FindAs(std::string_view path) const { return dynamic_cast<T*>(Find(path)); }

    View* Root();
    const View* Root() const;
    // The stage whose root holds this view; nothing for a detached tree.
    Stage* GetStage() const;

    ViewRef WeakRef() const { return ViewRef(m_self); }

    // Tells the stage the next frame must be drawn: the view's look changed. The setters here and in
    // the engine's views call it; a view with state of its own calls it when that state changes.
    void MarkChanged() const;

    // Touch callbacks, for views that relay touches without a subclass.
    std::function<void(const TouchEvent&)> onPointerDown;
    std::function<void(const TouchEvent&)> onPointerUp;
    std::function<void(const TouchEvent&)> onPointerEnter;
    std::function<void(const TouchEvent&)> onPointerExit;
    std::function<void(const TouchEvent&)> onBeginDrag;
    std::function<void(const TouchEvent&)> onDrag;
    std::function<void(const TouchEvent&)> onEndDrag;
    std::function<void(const TouchEvent&)> onClick;

    // A touch that hits a view goes to the nearest view (itself or an ancestor) that handles touch, and a
    // drag to the nearest that handles drag.
    virtual bool HandlesTouch() const;
    virtual bool HandlesDrag() const;

    // Event entry points used by the touch router; the defaults call the callbacks.
    virtual void PointerDownEvent(const TouchEvent& e);
    virtual void PointerUpEvent(const TouchEvent& e);
    virtual void PointerEnterEvent(const TouchEvent& e);
    virtual void PointerExitEvent(const TouchEvent& e);
    virtual void BeginDragEvent(const TouchEvent& e);
    virtual void DragEvent(const TouchEvent& e);
    virtual void EndDragEvent(const TouchEvent& e);
    virtual void ClickEvent(const TouchEvent& e);
    // The wheel goes to the nearest view from the one under the pointer upward that handles it.
    virtual bool HandlesWheel() const { return false; }
    virtual void ScrollWheelEvent(const WheelEvent&) { }

    // Draws this view's own content in its local space; `alpha` is the inherited group alpha.
    virtual void Paint(Painter& painter, float alpha) const;
    // Draws the view and its visible subtree.
    void PaintTree(Painter& painter, float parentAlpha) const;

protected:
    // Sets `field` and marks the view changed, unless it already held `value`.
    template <class T>
    void Assign(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        MarkChanged();
    }

private:
    friend class Stage;
    void MarkDestroyed();

    std::string m_name;
    Vec2 m_position;
    Vec2 m_anchor { 0.5f, 0.5f };
    Vec2 m_pivot { 0.5f, 0.5f };
    Vec2 m_size { 100.0f, 100.0f };
    Vec2 m_scale { 1.0f, 1.0f };
    float m_rotation { 0.0f };
    Color m_color { Color::White() };
    float m_alpha { 1.0f };
    bool m_visible { true };
    bool m_touchable { false };
    bool m_clipChildren { false };

    View* m_parent { nullptr };
    std::vector<std::unique_ptr<View>> m_children;
    Stage* m_stage { nullptr }; // set on a stage's root only
    std::shared_ptr<View*> m_self { std::make_shared<View*>(this) };
};

}
