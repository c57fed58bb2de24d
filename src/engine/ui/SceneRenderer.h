// Draws a scene with the renderer. Siblings draw in order, children over their parent; a nested
// canvas that overrides sorting draws its subtree at its order (equal orders keep tree order).
// Rectangle masks clip by scissor (or a quad when rotated), shape masks by the stencil; canvas
// groups multiply their alpha into everything below. Inactive nodes, disabled graphics and
// scale 0 draw nothing.
//
// A frame costs what changed in it: what each subtree sent in the last frame `Draw` made ready is
// sent again as it was, its vertices in world units, its masks and its signatures, while the
// subtree stays as it is (its node's `ChangeCount`), does not move (`TransformVersion`) and the
// group alpha over it and the text's scale stay the same; the walk goes down only the nodes that
// changed. Textures and materials are asked for anew: a material's parameters change without the
// node knowing. A subtree with a canvas of its own order is walked each time, and one with a
// shape mask whose sprite has another texture now.
//
// In a kept frame (`Renderer::BeginKeptFrame`) only what changed since the last one is drawn
// again: every quad, mesh and mask the scene sends is compared, in drawing order, with the one
// sent in its place last time, and the screen is redrawn within the bounds of those that differ,
// old and new, each cut to the masks around it; changes far apart are drawn again as areas of
// their own, not as the rectangle between them. What cannot reach the pixels drawn again is not
// sent. A still scene, or a small thing that moves, costs only that much.
//
// What lies under an opaque plain quad that covers the whole screen, outside any mask (a page's
// background over the pages below it), is neither drawn nor compared: it cannot show, so the
// screen is not drawn again when it changes. In the same way a change under an opaque part of
// something drawn over it that stayed as it was (a form's card over the page, the face of a
// button over its icon) is not drawn again there, only where it can show: a quad is opaque where
// its colour is and the part of its texture it draws from (`Texture::Opaque`).
//
// What lies under a translucent plain quad that covers the whole screen, outside any mask (a
// form's dim, an overlay fading out over the page), is kept as a picture once it has stayed the
// same for two kept frames that redraw the whole screen: while it stays so, each frame draws that
// picture in its place and what lies above it, so a layer that fades or moves over a still page
// costs that layer and one picture, not the page again at every frame. Over an opaque page a
// cover of one colour costs no screen of its own: its colour is filled in and the picture drawn
// over it at what the cover leaves of it, by the blending (a copy, not a picture shaded at an
// alpha), so the picture is made at once, in the first frame the cover shows, and again whenever
// what lies under changes. A large layer right over such a cover that stays the same but for its
// alpha (a glow as the cover fades) is drawn once into a picture of its own, on the screen's
// pixels, and each frame draws that picture at its alpha, texel on pixel, where it drew the layer
// magnified and filtered; one that is such a copy already (a stack of layers `Flatten` drew into
// one picture) is drawn as it is. When the layer goes and leaves the page as it was, the picture
// is the frame once more, and is let go. Under an opaque cover of one colour over an opaque page,
// the picture is made while the cover stands, once the page has stayed the same for two kept
// frames, so a cover that starts to fade finds it ready.
//
// In the same way, what lies still under a change that repeats in one place (a pulse, a small
// thing that moves over a stack of layers) is kept as a picture within a box round it, once it
// has stayed the same for two kept frames: while it stays so, the area is drawn again from that
// picture and the items from the first that changed there on, not through every layer below.
//
// A subtree that moves as a whole while it stays as it is (a carousel's page as it turns, with its
// shadow, card, mask, picture and words) is drawn once into a kept picture of its own, and that
// picture is drawn in its place for as long as the subtree has moved from where it was drawn by
// whole pixels and sends the same, seen from its node: one layer in place of all of them, the same
// pixels to within a rounding. The picture is made in a kept frame in which the subtree is in view
// and has moved by whole pixels since each of the two frames before, where it costs more drawn as
// it is than the picture would; it is let go when the subtree sends something else, turns or
// scales, when it has not been drawn for a while, or for the room of a newer one (at most
// `kPictureScreens` screens' pixels in all, half a screen each). A move by part of a pixel,
// children of a node with many, and a subtree that adds light to what lies under it or shades by
// where it lies in the world, are drawn as they are.
//
// Each of these is a kept picture, one kind of thing: what a part of the screen shows, drawn once
// into a target on the pass's own pixels and kept with the signature of what it holds. Each kind
// says what it holds and where it stands for it; every one is drawn only while the scene sends what
// its signature says, at the scale it was drawn at, and is let go once it does not (a picture of
// what lies still waits to be drawn again for another change), when no frame drew it for a while,
// or for room: one screen under a cover, at most `kMostStillPictures` of what lies still, and
// `kPictureScreens` screens of moving subtrees. One that cannot be made (GL refuses the target,
// the drawing fails) leaves its part drawn as it is.
#pragma once

#include "engine/render/Bitmap.h"
#include "engine/render/Renderer.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace tess {

class Node;
class RenderTarget;
class Scene;
class Graphic;

class SceneRenderer {
public:
    explicit SceneRenderer(Renderer& renderer);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // The one made last and still alive: what the game draws with, and so what may render a
    // subtree off screen for it. Null where nothing draws.
    static SceneRenderer* Current();

    // Pixels per canvas unit of what is drawn; text is rendered at that scale to stay sharp.
    void SetPixelScale(float scale);

    // Draws the whole scene into the current frame or off-screen pass, and clears its dirty mark;
    // in a kept frame, only where it changed.
    void Draw(Scene& scene);
    // Draws one subtree as it lies in the world, `root` included.
    void DrawSubtree(Node& root);
    // Renders a subtree off-screen (the node's world rectangle, `pixelScale` pixels a unit) and
    // reads the pixels back.
    Bitmap Capture(Node& root, float pixelScale = 1, glm::vec4 clear = {0, 0, 0, 0});
    // What a subtree draws, `root` included, at its own alpha (the groups above it left out),
    // drawn once into a transparent target on the screen's pixels as the last frame drew them,
    // over the part of `screen` it draws on: a stack of layers shown from it (a `RawImage` on
    // `rect`) fades as one picture, for the cost of one layer. No target where it draws nothing.
    struct Flattened {
        std::unique_ptr<RenderTarget> target;
        Rect rect;  // world units, on whole pixels
    };
    Flattened Flatten(Node& root, const Rect& screen);

    // Graphics drawn by the last call, for tests and statistics.
    int GraphicsDrawn() const { return m_drawn; }
    // The graphics the last call sent as the frame before had made them ready, their subtrees
    // not walked again (drawn or not: a kept frame draws only where something changed).
    int GraphicsKept() const { return m_kept; }
    // What the last kept frame drew again, in world units: the bounds of its areas; empty when
    // nothing changed.
    const Rect& LastRedrawn() const { return m_redrawn; }
    // Whether the last frame drew what lies under a translucent cover from its kept picture.
    bool DrewKeptUnder() const { return m_drewKeptUnder; }
    // Whether it drew the still layer right over that cover (a splash's glow) from its kept picture.
    bool DrewKeptLayer() const { return m_drewKeptLayer; }
    // How many of the last frame's areas drew what lies still under their change from a kept
    // picture.
    int DrewStillUnder() const { return m_drewStillUnder; }
    // The subtrees the last frame drew from their kept pictures (in view or not), and the
    // pictures made in it.
    int PicturesDrawn() const { return m_picturesDrawn; }
    int PicturesMade() const { return m_picturesMade; }
    // At most this many screens' pixels are kept as pictures of moving subtrees.
    static constexpr float kPictureScreens = 2;
    // At most this many pictures of what lies still under a change are kept at once.
    static constexpr size_t kMostStillPictures = 2;
    // The pixels those hold, each the size of the box round its change.
    float StillPicturePixels() const;
    // The areas apart it drew again, each on its own.
    const std::vector<Rect>& LastRedrawnAreas() const { return m_areas; }
    // A kept frame draws again at most this many areas apart.
    static constexpr size_t kMostAreas = 4;

    // Children of a node with at least this many (the pieces of a board, the rows of a list) are
    // drawn as they are, never from a picture of their own.
    static constexpr size_t kManySiblings = 8;

private:
    // A kept picture: what a part of the screen shows, drawn once into a target on the pass's own
    // pixels, and drawn in its place while what it holds stays the same. Every picture the renderer
    // keeps is one of these, made by `MakePicture` and let go by `LetGo`; what each kind holds, and
    // when it stands for what it holds, is its own.
    struct KeptPicture {
        std::unique_ptr<RenderTarget> target;
        uint64_t signature = 0;  // what it holds
        Rect rect;               // the world rectangle the target covers, on whole pixels
        glm::vec2 scale{0, 0};   // pixels a world unit it was drawn at
        uint64_t used = 0;       // the last frame that drew it
        bool Made() const { return target != nullptr; }
        // Made, of what the signature says, at the pass's pixels a world unit.
        bool Holds(uint64_t what, glm::vec2 pixels) const { return target && signature == what && scale == pixels; }
        float Pixels() const;
    };
    // A moving subtree's kept picture: what it sent, drawn where it lay when the picture was made.
    struct Picture {
        KeptPicture kept;        // what the subtree sent, seen from its node
        uint64_t last = 0;       // the same in the last frame that walked it, picture or not
        glm::vec2 origin{0, 0};  // the node's world position then
        glm::mat2 linear{1};     // and its turn and scale
        uint64_t generation = 0;
    };
    // Where a subtree's items, vertices, picture groups and shape masks lie among a frame's.
    struct Span {
        uint32_t item = 0, items = 0, vertex = 0, vertices = 0, group = 0, groups = 0, shape = 0, shapes = 0;
    };
    // What a subtree sent in the last frame that `Draw` walked it, and where that lies: sent again
    // as it was while the node says nothing changed, from where it lay in the frame before.
    struct Kept {
        uint64_t changes = 0;    // the node's `ChangeCount` then
        uint64_t transform = 0;  // and its `TransformVersion`
        float alpha = 0;         // the group alpha over the node
        float textScale = 0;
        // Nothing of it went elsewhere in the frame (a canvas of its own order), nothing failed and
        // no mask waited for its texture.
        bool keepable = false;
        // Where it lay when its parent was last laid out: from the start of the parent's span, in
        // the parent's layout `placed` (`relative`), or from the start of frame `placed`. A subtree
        // sent again whole keeps its layout, and every record below it stays true.
        Span span;
        bool relative = false;
        uint64_t placed = 0;
        uint64_t layout = 0;  // its own, a new one each time it is walked
        uint64_t seen = 0;    // the last frame that walked it or sent it again
        // Sent as it was kept: same count, not moved, same alpha and scale.
        bool Holds(const Node& node, uint64_t transformNow, float alphaNow, float textScaleNow) const;
    };
    // The node whose children are being walked: its record, and where it lay in the last frame.
    struct Place {
        const Kept* kept = nullptr;
        bool known = false;
        Span last;
        uint64_t layout = 0;  // its layout then
    };
    struct Command {
        enum class Kind { Draw, PushMask, PopMask, BeginKeep, EndKeep, Copy, BeginPicture, EndPicture, None } kind;
        Graphic* graphic = nullptr;
        float alpha = 1;
        const Node* mask = nullptr;    // PushMask, PopMask; BeginPicture, EndPicture: the subtree's node
        Kept* kept = nullptr;          // BeginKeep, EndKeep, Copy: the subtree's record
        const Kept* parent = nullptr;  // BeginKeep, Copy: its parent's
        Span last;                     // Copy: where it lay in the last frame
        bool moved = false;            // BeginPicture: the subtree moved since the frame before
    };
    // The items a subtree that may be drawn from its picture sent this frame.
    struct PictureGroup {
        const Node* node;
        size_t first, end;    // items
        bool moved;           // since the frame before
        Rect bounds;          // of what it sends, cut to the masks within it
        float layers = 0;     // the area of all it sends, so cut: what it costs drawn as it is
        bool movable = true;  // a picture moved in its place shows what it sends (`Movable`)
    };
    struct Layer {
        int order = 0;
        std::vector<Command> commands;
    };
    // One call to the renderer, made ready before any is made. Vertices lie in `m_vertices`
    // from `first`; indices are the graphic's own or a kept run's (null: a quad's).
    struct Item {
        enum class Kind { Draw, ClipRect, ClipQuad, Shape, Pop } kind = Kind::Draw;
        const Texture* texture = nullptr;
        const Material* material = nullptr;
        Graphic* graphic = nullptr;  // Draw
        size_t first = 0, count = 0;
        const uint16_t* indices = nullptr;
        size_t indexCount = 0;
        Rect rect;  // ClipRect
        float threshold = 0;
        uint64_t geometry = 0;  // the signature of what it sends but its texture and material
        uint64_t signature = 0;
        Rect bounds;              // world units
        bool rectClipped = true;  // no mask around it but rectangles
    };
    struct Drawn {
        uint64_t signature;
        Rect bounds;
        bool hidden;  // under a quad that covers the screen
    };
    void ResetLayers(int rootOrder);
    size_t AddLayer(int order);
    // `parentChanged`: something under the node's parent changed since the last frame.
    void Collect(Node& node, float alpha, size_t layer, bool parentChanged = true);
    // The subtree as the last frame made it ready where it still holds, else walked.
    void Send(Node& node, float alpha, size_t layer, bool changed);
    void CollectNode(Node& node, float alpha, size_t layer, bool changed = true);
    // Whether the subtree, as it stands, is to be sent as a group that may be drawn from a picture;
    // `moved` whether it moved since the frame before.
    bool PictureWanted(const Node& node, bool unchanged, bool parentChanged, bool& moved);
    // Draws each group that can be from its picture, made now where it is wanted: its items give
    // way to one that draws the picture.
    void UsePictures(const Rect& screen);
    // Draws into `picture` what `draw` sends, in a pass on a target of `size` pixels that covers
    // `world` at `pixels` a world unit (its target is used again where it has that size), and keeps
    // it as holding `signature`, drawn in this frame. False, the picture let go, where GL refuses
    // the target or the drawing fails: what it stood for is then drawn as it is.
    template <class Send>
    bool MakePicture(KeptPicture& picture, const Rect& world, glm::ivec2 size, glm::vec2 pixels, uint64_t signature,
                     const char* name, Send&& draw);
    static void LetGo(KeptPicture& picture);
    // Room for `pixels` more among the pictures of moving subtrees, made by letting go of those
    // least lately drawn, never of one drawn in this frame nor of `replacing`; false where there is
    // none.
    bool MakeRoom(float pixels, glm::ivec2 pass, const KeptPicture* replacing);
    // Lets go of the pictures no frame drew for a while.
    void LetGoUnused();
    // What the items from `first` to `end` send, seen from `origin`, to a 64th of a pixel.
    uint64_t RelativeSignature(size_t first, size_t end, glm::vec2 origin, glm::vec2 pixels) const;
    void Prepare();
    // Sends again what a subtree sent in the last frame, from `last`, and records where it lies in
    // this one.
    void Copy(const Span& last, Kept& kept, const Kept* parent);
    // Records where a subtree lies in this frame, from its parent's span if that is open.
    void Placed(Kept& kept, Span now, const Kept* parent);
    void PrepareMask(const Node& node);
    void PrepareGraphic(Graphic& graphic, float alpha);
    void Finish(Item& item);
    size_t FirstShown(const Rect& screen, size_t end = SIZE_MAX) const;
    void Sign(Item& item) const;
    static uint64_t Geometry(const Item& item, const Vertex* vertices);
    void ClipToMasks();
    void OpaqueRects(const Item& item, std::vector<Rect>& out);
    void FindOpaqueRects(const Item& item, std::vector<Rect>& out) const;
    void Changed();
    // A changed rectangle that overlaps an area it is not joined to adds what lies outside it, cut
    // up to `split` times over; past that it joins the area.
    void AddArea(Rect rect, int split = 4);
    size_t TranslucentCover(const Rect& screen) const;
    // The first item shown is an opaque plain quad over the whole screen.
    bool OpaquePage(const Rect& screen) const;
    // What the items before `cover` send, with where they lie in the frame.
    uint64_t UnderSignature(size_t cover) const;
    void PlayKept(size_t cover, const Rect& screen, const Rect& area);
    // What the item sends but for its alpha, if it may stand as the still layer right over a cover:
    // a textured graphic of the default shader, of one alpha, over a part of the screen large
    // enough to pay for a picture; 0 otherwise.
    uint64_t LayerSignature(size_t item, const Rect& screen) const;
    // Whether the layer at `next`, right over a cover of one colour, is to be drawn from its kept
    // picture, made now where it can be; `whole`: the frame redraws the whole screen.
    bool LayerFromPicture(size_t next, const Rect& screen, bool whole);
    // Lets go of what lies under a cover, and of the layer kept over it.
    void LetGoUnder();
    void PlayOverKeptUnder(size_t cover, const Rect& screen, const Rect& area);
    void PrepareUnderOpaqueCover(const Rect& screen);
    // Plays the items from `m_firstShown` on within `area`, what lies still under its change
    // from a kept picture where it can.
    void PlayArea(const Rect& area, const Rect& screen);
    // Plays the items from `from` to `to`; of those before `shown`, only the masks open at it. A
    // rectangle mask that holds all of `m_openArea` clips nothing there and is not sent: the
    // draws on either side of it go as one.
    void Play(size_t from, size_t to, size_t shown = 0);
    // What the items from `m_firstShown` to `first` that reach `box` send, with where they lie in
    // the frame; 0 when fewer than a few of them draw there.
    uint64_t StillUnder(size_t first, const Rect& box) const;

    Renderer& m_renderer;
    std::vector<Layer> m_layers;  // the first `m_layerCount` are this frame's
    size_t m_layerCount = 0;
    std::vector<size_t> m_order;
    bool m_signing = false;  // items get signatures and bounds
    std::vector<Item> m_items;
    size_t m_firstShown = 0;  // the items before it lie under one that covers the screen
    std::vector<Vertex> m_vertices;
    std::vector<Rect> m_clips;       // the bounds of the masks around an item, innermost last
    std::vector<bool> m_clipShaped;  // of those, the ones that are not rectangles
    std::vector<Drawn> m_lastKept;   // the last kept frame's items, in order
    float m_lastKeptScale = 0;
    Rect m_redrawn;
    // While a kept frame's area is played on the screen: the world rectangle that every pixel it
    // draws again lies within, with room for the rounding to pixels; empty elsewhere (a picture's
    // pass, a frame drawn whole).
    Rect m_openArea;
    // What lies under the translucent cover, drawn once it stayed the same; what lay under it in
    // the last kept frame.
    KeptPicture m_under;
    uint64_t m_underSeen = 0;
    bool m_drewKeptUnder = false;
    bool m_underHidden = false;  // the picture was made under an opaque cover
    // The layer right over a cover of one colour, drawn once opaque while it stays the same but for
    // its alpha (a splash's glow as it fades), and drawn from that picture at its alpha; what it
    // was in the last kept frame.
    KeptPicture m_layer;
    uint64_t m_layerSeen = 0;
    bool m_drewKeptLayer = false;
    uint64_t m_hiddenSignature = 0;  // what lay under the opaque cover in the last kept frame
    // Whether each item differs from the one in its place in the last kept frame.
    std::vector<bool> m_changed;
    // What lies still under a change that repeats in one place (a pulse), drawn once within a box
    // round it: the items up to `first` that reach the box, by their signature.
    struct StillPicture {
        KeptPicture kept;
        size_t first = 0;
        Rect box;
    };
    std::vector<StillPicture> m_still;
    // What lay under each area's change in the last kept frame and this one: a picture is made
    // for what stayed the same two frames running.
    std::vector<uint64_t> m_stillSeen, m_stillSeenNow;
    int m_drewStillUnder = 0;
    std::vector<Rect> m_areas;                // the last kept frame's, apart
    std::vector<PictureGroup> m_groups;       // this frame's
    std::vector<PictureGroup> m_groupStarts;  // those open while preparing
    bool m_inPicture = false;                 // `Collect` walks a group's subtree
    // Where a node that may be a group's stood when last walked as a candidate.
    struct Seen {
        glm::vec2 origin{0, 0};
        glm::mat2 linear{1};
        bool moved = false;  // by whole pixels since the frame before
        uint64_t frame = 0;
    };
    glm::vec2 m_pixels{1, 1};  // pixels a world unit in this frame
    std::unordered_map<const Node*, Seen> m_seen;
    std::unordered_map<const Node*, Picture> m_pictures;
    int m_picturesDrawn = 0;
    int m_picturesMade = 0;
    // The opaque parts of the items drawn, by what they send and where.
    std::unordered_map<uint64_t, std::vector<Rect>> m_opaqueFound;
    int m_drawn = 0;
    int m_kept = 0;

    // What `Draw` made ready in its last frame, as it was before pictures stood in for groups and
    // bounds were cut to masks, and what each subtree sent there. Only `Draw` reads and writes
    // these; a subtree drawn or captured on its own is walked.
    bool m_caching = false;    // `Collect` sends again what holds, and records what it walks
    bool m_lastWhole = false;  // the last frame that `Draw` began, it ended
    bool m_lastSigned = false;
    uint64_t m_frame = 0;    // `Draw`'s frames
    uint64_t m_layouts = 0;  // the layouts given out
    std::vector<Item> m_lastItems;
    std::vector<Vertex> m_lastVertices;
    std::vector<PictureGroup> m_lastGroups;
    std::vector<uint32_t> m_shapes, m_lastShapes;  // the shape masks among the items, by index
    std::unordered_map<const Node*, Kept> m_subtrees;
    const Place* m_place = nullptr;  // the parent of the nodes `Collect` meets
    // The records `Prepare` fills in, with their parents' and where each began.
    struct Open {
        Kept* kept;
        const Kept* parent;
        Span start;
        int unkeepable;
    };
    std::vector<Open> m_open;
    int m_unkeepable = 0;  // graphics that failed, masks waiting for a texture: walked next time
};

}  // namespace tess
