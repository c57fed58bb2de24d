/*
 * Checks the geometry an Image builds from its rectangle, sprite and settings, without drawing a
 * pixel. The fixture gives each test a 400 x 200 image with a bordered sprite; the test then
 * changes a setting and asks GetMesh again. Results are judged by vertex positions, UVs and
 * colours, by index counts, and by total triangle area, which does not depend on how a shape is
 * cut into triangles.
 */
#include "engine/ui/Image.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

namespace tess {
namespace {

// The absolute value makes winding irrelevant, so a flipped triangle adds area instead of
// cancelling it, and overlapping triangles count twice. An empty mesh gives 0.
float Area(const Mesh& m)
{
    float area = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        glm::vec2 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                  c = m.vertices[m.indices[i + 2]].position;
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return area;
}

class ImageTest : public ::testing::Test {
protected:
    Scene scene{"test", {1000, 1000}};
    Image* image = nullptr;
    // Shared with the image, so a test can still edit the sprite after SetUp, as
    // TiledRepeatsTheMiddle does before its first GetMesh.
    std::shared_ptr<Sprite> sprite = std::make_shared<Sprite>();

    void SetUp() override
    {
        Node* n = scene.Root().CreateChild("I");
        n->EditRect().sizeDelta = {400, 200};
        image = n->AddComponent<Image>();
        // A 100 x 100 region at (100, 0) of a 200 x 100 texture, with 20-pixel borders.
        sprite->region = {100, 0, 100, 100};
        // In UV terms the region spans u from 100/200 = 0.5 to 1 and the full height in v.
        sprite->textureSize = {200, 100};
        sprite->border = {20, 20, 20, 20};
        image->SetSprite(sprite);
    }
};

TEST_F(ImageTest, SimpleCoversTheRectangleWithTheSpriteRegion)
{
    const Mesh& m = image->GetMesh();
    ASSERT_EQ(m.vertices.size(), 4u);
    EXPECT_EQ(m.vertices[0].position, glm::vec2(-200, -100));
    EXPECT_EQ(m.vertices[2].position, glm::vec2(200, 100));
    EXPECT_EQ(m.vertices[0].uv, glm::vec2(0.5f, 1));  // lower-left of the region; v runs down
    EXPECT_EQ(m.vertices[2].uv, glm::vec2(1, 0));
    image->SetPreserveAspect(true);
    // The square sprite is limited by the 200 height, so it covers 200 x 200 of the 400 x 200.
    EXPECT_FLOAT_EQ(Area(image->GetMesh()), 200 * 200);
}

TEST_F(ImageTest, SlicedKeepsBordersAndSkipsTheCentreOnRequest)
{
    image->SetType(Image::Type::Sliced);
    const Mesh& m = image->GetMesh();
    EXPECT_EQ(m.indices.size(), 9u * 6);
    EXPECT_FLOAT_EQ(Area(m), 400 * 200);
    // The lower-left patch is 20 x 20 whatever the size.
    EXPECT_EQ(m.vertices[2].position, glm::vec2(-180, -80));
    image->SetFillCenter(false);
    // The centre is what the 20-unit borders leave: 400 - 40 by 200 - 40.
    EXPECT_FLOAT_EQ(Area(image->GetMesh()), 400 * 200 - 360 * 160);
    // Smaller than its borders: they shrink together, nothing turns inside out.
    image->GetNode().EditRect().sizeDelta = {20, 10};
    image->SetFillCenter(true);
    // Area would expose crossed borders: widths of 20, -20 and 20 would sum to 60, not 20.
    EXPECT_NEAR(Area(image->GetMesh()), 20 * 10, 1e-3);
}

TEST_F(ImageTest, TiledRepeatsTheMiddle)
{
    sprite->border = {0, 0, 0, 0};
    image->SetType(Image::Type::Tiled);
    const Mesh& m = image->GetMesh();
    EXPECT_EQ(m.indices.size(), 4u * 2 * 6);  // 400 x 200 with 100 x 100 tiles
    EXPECT_FLOAT_EQ(Area(m), 400 * 200);
    image->GetNode().EditRect().sizeDelta = {150, 100};
    const Mesh& partial = image->GetMesh();
    EXPECT_FLOAT_EQ(Area(partial), 150 * 100);
    // Vertex 6 is the third corner of the second tile, whose right edge has u = 0.5 + 0.5 * 0.5.
    EXPECT_FLOAT_EQ(partial.vertices[6].uv.x, 0.75f);  // the half tile stops half-way in the region
}

TEST_F(ImageTest, FilledCoversItsShare)
{
    image->SetType(Image::Type::Filled);
    struct Case {
        Image::FillMethod method;
        int origin;
        float amount;
    };
    std::vector<Case> cases;
    for (auto method : {Image::FillMethod::Horizontal, Image::FillMethod::Vertical, Image::FillMethod::Radial90,
                        Image::FillMethod::Radial180, Image::FillMethod::Radial360})
        for (int origin : {0, 1, 2, 3})
            for (float amount : {0.0f, 0.125f, 0.25f, 0.5f, 0.8f, 1.0f}) cases.push_back({method, origin, amount});
    // 5 methods, 4 origins and 6 amounts, each in both directions, make 240 meshes.
    for (auto& c : cases) {
        image->SetFillMethod(c.method);
        image->SetFillOrigin(c.origin);
        for (bool clockwise : {true, false}) {
            image->SetFillClockwise(clockwise);
            image->SetFillAmount(c.amount);
            float area = Area(image->GetMesh());
            // Radial fills are even in angle over a square, hence in area over the whole
            // rectangle only at the halves and quarters; check those exactly, the rest loosely.
            bool exact = c.amount == 0 || c.amount == 0.25f || c.amount == 0.5f || c.amount == 1 ||
                         c.method == Image::FillMethod::Horizontal || c.method == Image::FillMethod::Vertical;
            // A quarter of Radial90 is 22.5 degrees at a corner, which even in a square covers
            // tan(22.5°) / 2, about 0.207 of the area, not 0.25.
            if (c.method == Image::FillMethod::Radial90 && c.amount == 0.25f) exact = false;
            float expected = 400 * 200 * c.amount;
            if (exact)
                EXPECT_NEAR(area, expected, 1) << int(c.method) << " " << c.origin << " " << c.amount;
            else
                EXPECT_TRUE(area > 0 && area < 400 * 200) << int(c.method) << " " << c.origin << " " << c.amount;
        }
    }
}

TEST_F(ImageTest, RadialFillStartsAtItsOriginAndTurnsItsWay)
{
    image->GetNode().EditRect().sizeDelta = {200, 200};
    image->SetType(Image::Type::Filled);
    image->SetFillMethod(Image::FillMethod::Radial360);
    image->SetFillOrigin(2);  // top
    image->SetFillAmount(0.25f);
    // Averages the vertices, not the area, which is enough to tell the side by sign. The mesh must
    // not be empty, or this divides by zero.
    auto centroid = [&] {
        const Mesh& m = image->GetMesh();
        glm::vec2 sum{0};
        for (auto& v : m.vertices) sum += v.position;
        return sum / float(m.vertices.size());
    };
    image->SetFillClockwise(true);
    EXPECT_GT(centroid().x, 0);  // from the top, clockwise: the upper right quarter
    EXPECT_GT(centroid().y, 0);
    image->SetFillClockwise(false);
    EXPECT_LT(centroid().x, 0);
}

TEST_F(ImageTest, MeshEffectsRecolourTheMesh)
{
    struct Gradient : MeshEffect {
        void ModifyMesh(Mesh& mesh) override
        {
            for (auto& v : mesh.vertices) v.color = v.position.y > 0 ? glm::vec4(1, 0, 0, 1) : glm::vec4(0, 0, 1, 1);
        }
    };
    image->GetNode().AddComponent<Gradient>();
    const Mesh& m = image->GetMesh();
    // Vertex 0 lies at y = -100 and vertex 2 at y = 100, so the effect must see final positions to
    // colour them apart.
    EXPECT_EQ(m.vertices[0].color, glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(m.vertices[2].color, glm::vec4(1, 0, 0, 1));
}

}  // namespace
}  // namespace tess
