/*
 * Checks where anchors and layout groups place child rectangles. Each test builds a small tree
 * under a canvas, calls Step so the layout runs, and compares children through ExpectRect. Engine
 * coordinates run upwards and are relative to pivots, so FromTopLeft first turns them into offsets
 * from the parent's top-left corner, which lets the expected values be read like a page layout.
 */
#include <gtest/gtest.h>

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/support/UiTestHelpers.h"

using namespace engine;
using korvel::test::MakeCanvas;
using korvel::test::MakeRect;

namespace {

using LayoutTest = korvel::test::UiFixture;

/// The child's rectangle in its parent's space, measured from the parent's top-left corner (y down).
Rect FromTopLeft(const Transform* child) {
    // localPosition is the child's pivot in the parent's space and rect() is relative to that
    // pivot, so the two are added. For Corner below: x = 190 - 50 + 200 = 340 and y = 100 - (95 -
    // 30 + 30) = 5.
    const Rect pr = child->parent()->rect();
    const Vector3 lp = child->localPosition();
    const Rect r = child->rect();
    return {lp.x + r.x - pr.x, (pr.y + pr.height) - (lp.y + r.y + r.height), r.width, r.height};
}

void ExpectRect(const Transform* t, Rect expected) {
    const Rect got = FromTopLeft(t);
    // Adds the object's name to a failure, since the checks for all children report from the same
    // lines here.
    SCOPED_TRACE(t->gameObject()->name());
    EXPECT_NEAR(got.x, expected.x, 0.01f);
    EXPECT_NEAR(got.y, expected.y, 0.01f);
    EXPECT_NEAR(got.width, expected.width, 0.01f);
    EXPECT_NEAR(got.height, expected.height, 0.01f);
}

}  // namespace

TEST_F(LayoutTest, AnchorsStretchAndPinToTheParentsCorners) {
    auto* canvas = MakeCanvas("Canvas");
    auto* panel = MakeRect("Panel", canvas, {-200, -100, 400, 200});
    auto* fill = GameObject::Create("Fill", panel);
    // With stretched anchors the size delta is added to the parent's size: 400 - 20 by 200 - 40,
    // centred, leaves margins of 10 and 20.
    fill->transform()->SetAnchors({0, 0}, {1, 1});
    fill->transform()->SetSizeDelta({-20, -40});
    auto* corner = GameObject::Create("Corner", panel);
    corner->transform()->SetAnchors({1, 1}, {1, 1});
    corner->transform()->SetPivot({1, 1});
    corner->transform()->SetSizeDelta({50, 30});
    corner->transform()->SetAnchoredPosition({-10, -5});
    Step();

    ExpectRect(fill->transform(), {10, 20, 380, 160});
    ExpectRect(corner->transform(), {340, 5, 50, 30});
    // The canvas spans the reference area centred on the origin, so world space is canvas space.
    EXPECT_EQ(canvas->transform()->rect(), (Rect{-540, -960, 1080, 1920}));
    EXPECT_EQ(corner->transform()->position(), (Vector3{190, 95, 0}));
}

TEST_F(LayoutTest, VerticalGroupStacksActiveChildrenAndSkipsIgnoredOnes) {
    auto* canvas = MakeCanvas("Canvas");
    auto* list = MakeRect("List", canvas, {-150, -300, 300, 600});
    auto* group = list->AddComponent<VerticalLayoutGroup>();
    // The order is left, right, top, bottom: children start at x = 10 and get 300 - 10 - 20 = 270
    // of width.
    group->padding = {10, 20, 15, 0};
    group->spacing = 5;
    group->childControlWidth = true;
    group->childForceExpandHeight = false;
    auto* a = MakeRect("A", list, {0, 0, 40, 50});
    auto* hidden = MakeRect("Hidden", list, {0, 0, 40, 70});
    hidden->SetActive(false);
    auto* b = MakeRect("B", list, {0, 0, 40, 30});
    auto* ignored = MakeRect("Ignored", list, {0, 0, 40, 30});
    ignored->AddComponent<LayoutElement>()->ignoreLayout = true;
    auto* c = MakeRect("C", list, {0, 0, 40, 10});
    c->AddComponent<LayoutElement>()->preferredWidth = 100;
    Step();

    ExpectRect(a->transform(), {10, 15, 270, 50});
    // B starts at 15 + 50 + 5 = 70, so the inactive 70-unit child takes neither height nor
    // spacing. C follows at 70 + 30 + 5 = 105, with nothing left free for the ignored child.
    ExpectRect(b->transform(), {10, 70, 270, 30});
    ExpectRect(c->transform(), {10, 105, 270, 10});
    EXPECT_NEAR(group->CalculateSizes(1).preferred, 15 + 50 + 5 + 30 + 5 + 10, 0.01f);
}

TEST_F(LayoutTest, HorizontalGroupAlignsChildrenItDoesNotSize) {
    auto* canvas = MakeCanvas("Canvas");
    auto* row = MakeRect("Row", canvas, {-200, -50, 400, 100});
    auto* group = row->AddComponent<HorizontalLayoutGroup>();
    group->spacing = 10;
    group->childAlignment = TextAnchor::MiddleCenter;
    group->childForceExpandWidth = false;
    group->childForceExpandHeight = false;
    auto* a = MakeRect("A", row, {0, 0, 100, 40});
    auto* b = MakeRect("B", row, {0, 0, 50, 60});
    Step();

    // The children and the gap take 100 + 10 + 50 = 160, so the first starts at (400 - 160) / 2 =
    // 120. Each child is centred in height by itself, 30 and 20 from the top.
    ExpectRect(a->transform(), {120, 30, 100, 40});
    ExpectRect(b->transform(), {230, 20, 50, 60});
}

TEST_F(LayoutTest, GridFillsRowsOfFixedColumnCount) {
    auto* canvas = MakeCanvas("Canvas");
    auto* grid = MakeRect("Grid", canvas, {-200, -200, 400, 400});
    auto* group = grid->AddComponent<GridLayoutGroup>();
    group->cellSize = {100, 50};
    group->spacing = {10, 20};
    group->padding = {5, 0, 7, 0};
    group->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    group->constraintCount = 3;
    std::vector<GameObject*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(MakeRect("Cell" + std::to_string(i), grid, {0, 0, 10, 10}));
    Step();

    ExpectRect(cells[0]->transform(), {5, 7, 100, 50});
    ExpectRect(cells[2]->transform(), {225, 7, 100, 50});
    ExpectRect(cells[3]->transform(), {5, 77, 100, 50});
    // Index 4 is row 1, column 1: x = 5 + 100 + 10 and y = 7 + 50 + 20.
    ExpectRect(cells[4]->transform(), {115, 77, 100, 50});
    EXPECT_NEAR(group->CalculateSizes(1).preferred, 7 + 50 + 20 + 50, 0.01f);
}

TEST_F(LayoutTest, ContentSizeFitterGrowsTheContentWithItsRows) {
    auto* canvas = MakeCanvas("Canvas");
    auto* content = MakeRect("Content", canvas, {-100, -50, 200, 100});
    content->transform()->SetPivot({0.5f, 1});
    auto* group = content->AddComponent<VerticalLayoutGroup>();
    group->spacing = 10;
    group->childForceExpandHeight = false;
    content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 4; ++i) MakeRect("Row" + std::to_string(i), content, {0, 0, 200, 80});
    Step();

    // The fitter raises the height from 100 to 350. The last row starts after three rows and three
    // gaps, at 3 * 90 = 270.
    EXPECT_NEAR(content->transform()->rect().height, 4 * 80 + 3 * 10, 0.01f);
    ExpectRect(content->transform()->GetChild(3), {0, 270, 200, 80});
}
