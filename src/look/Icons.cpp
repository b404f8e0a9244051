/*
 * Turns an icon's number into vector shapes and paints them into a rectangle. The shapes are
 * written in grid units, gathered in one table on the first drawIcon() call and kept for later
 * calls. A shape is either a path with a pen or a box, and drawIcon() lets std::visit choose the
 * matching draw() overload. Positions are scaled to the target area at that moment, while line
 * widths are worked out in pixels, so a small icon does not fade into thin lines.
 */
#include "look/Icons.h"

#include <map>
#include <variant>

namespace qelo
{
namespace
{
using Point = juce::Point<float>;
using Points = std::initializer_list<Point>;
using Area = juce::Rectangle<float>;

/** Icons are designed on a square grid of this many units. Line widths and corners are in pixels. */
constexpr float gridUnits = 24.0f;

// Says whether a path is filled or drawn as a line, and by which rule lineOf() finds the width of
// that line.
enum class Pen
{
    fill,
    stroke,
    // Widens with the icon, but is at least one pixel.
    ring,
    // One pixel at every icon size.
    hairline
};

// The path stays in grid units and is scaled only while drawing, so one table serves all sizes.
struct Figure
{
    juce::Path path;
    Pen pen;
};

/** Not a Figure, because its corners keep their size in pixels. */
struct Box
{
    // In grid units, unlike the two pixel sizes below.
    Area bounds;
    // With a line, 0 selects a plain square frame.
    float cornerPixels;
    float linePixels; ///< 0 for a filled box.
};

using Shape = std::variant<Figure, Box>;
using Drawing = std::vector<Shape>;

//==============================================================================
juce::Path pathThrough (Points points)
{
    juce::Path path;
    // The list needs at least one point, because its first is read without a check. A single point
    // gives a path with no line in it.
    path.startNewSubPath (*points.begin());
    std::for_each (points.begin() + 1, points.end(), [&] (Point point) { path.lineTo (point); });
    return path;
}

// Closing the path joins the last point to the first with a proper corner. Repeating the first
// point would leave two loose line ends there.
juce::Path pathAround (Points points)
{
    auto path = pathThrough (points);
    path.closeSubPath();
    return path;
}

juce::Path circle (Point centre, float radius)
{
    juce::Path path;
    // The radius reaches to the middle of a ring's line, so half the line's width lies outside it.
    // Centre (12,12) with radius 8 spans 4 to 20 on both axes.
    path.addEllipse (Area (2 * radius, 2 * radius).withCentre (centre));
    return path;
}

// The tables keep their points packed, so that a drawing reads as a few lines.
// clang-format off
Shape stroke (Points points)                            { return Figure { pathThrough (points), Pen::stroke }; }
Shape closedStroke (Points points)                      { return Figure { pathAround (points), Pen::stroke }; }
Shape polygon (Points points)                           { return Figure { pathAround (points), Pen::fill }; }
Shape hairline (Point from, Point to)                   { return Figure { pathThrough ({ from, to }), Pen::hairline }; }
Shape ring (Point centre, float radius)                 { return Figure { circle (centre, radius), Pen::ring }; }
Shape dot (Point centre, float radius)                  { return Figure { circle (centre, radius), Pen::fill }; }
// The line width of 0 is what makes draw() fill the box.
Shape filledBox (Area box, float corner)                { return Box { box, corner, 0 }; }
Shape roundedFrame (Area box, float corner, float line) { return Box { box, corner, line }; }
Shape squareFrame (Area box, float line)                { return Box { box, 0, line }; }

// Takes the drawing by value, so a shared one on the left, such as the magnifier, stays as it is
// and the icon gets its own extended copy.
Drawing operator+ (Drawing drawing, const Shape& shape)
{
    drawing.push_back (shape);
    return drawing;
}

Drawing gear()
{
    constexpr int teeth = 8;
    const Point hub {12,12};
    // The outer ring has radius 7.5 and the teeth start at 8.7, which leaves a narrow gap between
    // them.
    Drawing drawing { ring (hub, 7.5f), ring (hub, 2.6f) };

    for (int tooth = 0; tooth < teeth; ++tooth)
    {
        // JUCE measures this angle clockwise from the top. Tooth 2 of 8 is a quarter turn on, so
        // it runs from (20.7,12) to (22.8,12), straight to the right of the hub.
        const auto angle = juce::MathConstants<float>::twoPi * static_cast<float> (tooth) / teeth;
        drawing.push_back (hairline (hub.getPointOnCircumference (8.7f, angle),
                                     hub.getPointOnCircumference (10.8f, angle)));
    }

    return drawing;
}

Drawing dotGrid()
{
    Drawing drawing;

    // Steps of 7 units around the middle one, 12, centre the three by three dots on the grid.
    for (const float x : { 5.0f, 12.0f, 19.0f })
        for (const float y : { 5.0f, 12.0f, 19.0f })
            drawing.push_back (dot ({x,y}, 1.5f));

    return drawing;
}

// A new icon needs an entry here, otherwise drawIcon() finds nothing and leaves its area blank.
// Each icon may have one entry only, since a map holds a key once. The shapes of an entry are
// painted in the order in which they are listed.
std::map<Icon, Drawing> makeDrawings()
{
    // The second triangle is the first moved 8 units to the right. Their tips and edges overlap
    // between 12 and 14, so a translucent colour looks denser there.
    const Drawing twoTriangles { polygon ({ {4,5}, {14,12}, {4,19} }), polygon ({ {12,5}, {22,12}, {12,19} }) };
    // The handle starts about 7.1 units from the lens's centre, just beyond the ring's radius of
    // 6.5. Signs added to this drawing are centred on the lens at (10,10), not on the grid.
    const Drawing magnifier { ring ({10,10}, 6.5f), hairline ({15,15}, {21,21}) };

    return {
        // Transport and navigation
        { Icon::play,        { polygon ({ {7,4}, {19,12}, {7,20} }) } },
        { Icon::record,      { dot ({12,12}, 8) } },
        { Icon::stop,        { filledBox ({5,5,14,14}, 2) } },
        { Icon::pause,       { filledBox ({6,4,4,16}, 1), filledBox ({14,4,4,16}, 1) } },
        { Icon::skip,        twoTriangles + hairline ({22,5}, {22,19}) },
        { Icon::next,        twoTriangles },
        { Icon::back,        { stroke ({ {9,6}, {4,11}, {9,16} }), stroke ({ {9,6}, {14,6}, {19,11}, {19,17} }) } },
        { Icon::forward,     { stroke ({ {15,6}, {20,11}, {15,16} }), stroke ({ {15,6}, {10,6}, {5,11}, {5,17} }) } },
        { Icon::refresh,     { stroke ({ {19,9}, {18,5}, {14,3}, {9,3}, {5,7}, {4,11} }),
                               stroke ({ {5,15}, {6,19}, {10,21}, {15,21}, {19,17}, {20,13} }),
                               stroke ({ {15,8}, {20,9}, {19,4} }), stroke ({ {9,16}, {4,15}, {5,20} }) } },

        // Files, project and sources
        { Icon::folder,      { closedStroke ({ {2,6}, {9,6}, {11,9}, {22,9}, {20,19}, {3,19} }),
                               hairline ({3,9}, {21,9}) } },
        { Icon::openFolder,  { stroke ({ {2,19}, {2,5}, {9,5}, {11,8}, {19,8}, {19,11} }),
                               closedStroke ({ {2,19}, {6,11}, {22,11}, {18,19} }) } },
        { Icon::newDocument, { closedStroke ({ {5,2}, {14,2}, {19,7}, {19,22}, {5,22} }),
                               stroke ({ {14,2}, {14,7}, {19,7} }),
                               hairline ({12,11}, {12,18}), hairline ({8.5f,14.5f}, {15.5f,14.5f}) } },
        { Icon::save,        { closedStroke ({ {3,3}, {18,3}, {21,6}, {21,21}, {3,21} }),
                               squareFrame ({7,3,9,6}, 1), roundedFrame ({7,13,10,8}, 1, 1.4f) } },
        { Icon::importArrow, { hairline ({12,3}, {12,15}), stroke ({ {7,10}, {12,15}, {17,10} }),
                               stroke ({ {4,14}, {4,20}, {20,20}, {20,14} }) } },
        { Icon::exportArrow, { hairline ({12,3}, {12,15}), stroke ({ {7,11}, {12,16}, {17,11} }),
                               stroke ({ {4,17}, {4,21}, {20,21}, {20,17} }), stroke ({ {7,7}, {12,2}, {17,7} }) } },
        { Icon::package,     { closedStroke ({ {12,2}, {21,7}, {21,17}, {12,22}, {3,17}, {3,7} }),
                               hairline ({3,7}, {12,12}), hairline ({21,7}, {12,12}), hairline ({12,12}, {12,22}) } },
        { Icon::plug,        { stroke ({ {8,3}, {8,9}, {6,9}, {6,13}, {8,16}, {8,20},
                                         {16,20}, {16,16}, {18,13}, {18,9}, {16,9}, {16,3} }),
                               hairline ({8,6}, {16,6}), hairline ({12,16}, {12,20}) } },
        { Icon::sparkle,     { closedStroke ({ {12,2}, {14,9}, {21,12}, {14,14}, {12,22}, {10,14}, {3,12}, {10,9} }),
                               dot ({19,5}, 1.3f) } },

        // Sample editing
        { Icon::waveform,    { stroke ({ {2,13}, {5,13}, {7,8}, {10,18}, {13,5}, {16,16}, {19,10}, {22,10} }) } },
        { Icon::pulse,       { stroke ({ {2,13}, {6,13}, {8,8}, {11,18}, {14,5}, {17,15}, {19,11}, {22,11} }) } },
        { Icon::loop,        { stroke ({ {7,7}, {4,10}, {4,14}, {7,17}, {17,17}, {20,14} }),
                               stroke ({ {17,7}, {20,10}, {20,14}, {17,17}, {7,7}, {4,10} }) } },
        { Icon::scissors,    { ring ({6,6}, 2.5f), ring ({6,18}, 2.5f),
                               hairline ({8,7}, {19,18}), hairline ({8,17}, {19,6}), hairline ({12,12}, {21,12}) } },
        { Icon::layers,      { closedStroke ({ {12,3}, {21,8}, {12,13}, {3,8} }),
                               stroke ({ {4,12}, {12,17}, {20,12} }), stroke ({ {4,16}, {12,21}, {20,16} }) } },
        { Icon::notes,       { stroke ({ {14,4}, {20,2}, {20,15} }), hairline ({14,4}, {14,16}),
                               dot ({10,17}, 3), dot ({17,15}, 3) } },
        { Icon::pointer,     { closedStroke ({ {6,3}, {6,19}, {10,15}, {13,21}, {15.5f,20}, {12.5f,14}, {18,14} }) } },
        { Icon::zoomIn,      magnifier + hairline ({7,10}, {13,10}) + hairline ({10,7}, {10,13}) },
        { Icon::zoomOut,     magnifier + hairline ({7,10}, {13,10}) },
        { Icon::wholeSample, magnifier + hairline ({7.5f,8}, {12.5f,8}) + hairline ({7.5f,12}, {12.5f,12}) },
        { Icon::envelope,    { stroke ({ {2,20}, {7,8}, {17,8}, {22,20} }), hairline ({2,20}, {22,20}) } },
        { Icon::reverse,     { stroke ({ {7,4}, {3,8}, {7,12} }), stroke ({ {17,12}, {21,16}, {17,20} }),
                               hairline ({3,8}, {21,8}), hairline ({3,16}, {21,16}) } },
        { Icon::clock,       { ring ({12,12}, 9), stroke ({ {12,7}, {12,12}, {16,14} }) } },
        { Icon::funnel,      { closedStroke ({ {3,4}, {21,4}, {14,13}, {14,20}, {10,22}, {10,13} }) } },
        { Icon::headphones,  { stroke ({ {4,17}, {4,12}, {6,7}, {10,4}, {14,4}, {18,7}, {20,12}, {20,17} }),
                               filledBox ({3,14,4,7}, 1), filledBox ({17,14,4,7}, 1) } },
        { Icon::mixer,       { hairline ({6,3}, {6,21}), hairline ({12,3}, {12,21}), hairline ({18,3}, {18,21}),
                               dot ({6,15}, 2.4f), dot ({12,8}, 2.4f), dot ({18,13}, 2.4f) } },
        { Icon::normalise,   { hairline ({3,21}, {21,21}),
                               hairline ({7,18}, {7,9}), hairline ({12,18}, {12,5}), hairline ({17,18}, {17,11}),
                               stroke ({ {4,7}, {7,4}, {10,7} }), stroke ({ {14,7}, {17,4}, {20,7} }) } },
        { Icon::more,        { dot ({5,12}, 1.8f), dot ({12,12}, 1.8f), dot ({19,12}, 1.8f) } },

        // Panels and window chrome
        { Icon::keyboard,    { roundedFrame ({2,5,20,14}, 2, 1.5f),
                               hairline ({7,6}, {7,12}), hairline ({12,6}, {12,12}), hairline ({17,6}, {17,12}),
                               hairline ({4.5f,13}, {4.5f,17}), hairline ({9,13}, {9,17}),
                               hairline ({13.5f,13}, {13.5f,17}), hairline ({18,13}, {18,17}) } },
        { Icon::map,         { closedStroke ({ {2,5}, {8,3}, {16,6}, {22,4}, {22,19}, {16,21}, {8,18}, {2,20} }),
                               hairline ({8,3}, {8,18}), hairline ({16,6}, {16,21}) } },
        { Icon::gear,        gear() },
        { Icon::hierarchy,   { squareFrame ({9,2,6,5}, 1.3f),
                               squareFrame ({2,16,6,5}, 1.3f), squareFrame ({16,16,6,5}, 1.3f),
                               stroke ({ {12,7}, {12,11} }), stroke ({ {5,16}, {5,11}, {19,11}, {19,16} }) } },
        { Icon::info,        { roundedFrame ({3,3,18,18}, 2, 1.3f),
                               hairline ({12,11}, {12,17}), dot ({12,7.5f}, 1.2f) } },
        { Icon::tuningFork,  { stroke ({ {8,3}, {8,11}, {10,14}, {14,14}, {16,11}, {16,3} }),
                               hairline ({12,14}, {12,21}) } },
        { Icon::signal,      { stroke ({ {2,12}, {7,12}, {10,4}, {14,20}, {17,12}, {22,12} }) } },
        { Icon::dotGrid,     dotGrid() },
        { Icon::pin,         { closedStroke ({ {9,3}, {15,3}, {14,9}, {18,13}, {6,13}, {10,9} }),
                               hairline ({12,13}, {12,21}) } },
        { Icon::close,       { hairline ({6,6}, {18,18}), hairline ({18,6}, {6,18}) } },
        { Icon::maximise,    { stroke ({ {4,9}, {4,4}, {9,4} }), stroke ({ {15,4}, {20,4}, {20,9} }),
                               stroke ({ {20,15}, {20,20}, {15,20} }), stroke ({ {9,20}, {4,20}, {4,15} }) } },
        { Icon::search,      magnifier },
    };
}
// clang-format on

//==============================================================================
juce::AffineTransform gridTo (Area area)
{
    // Scaling comes before the move, or the area's position would be scaled too. For an area of 48
    // x 24 at (100,50), the grid point (12,12) becomes (24,12) and then (124,62). Width and height
    // have their own factors, so an area that is not square distorts the icon.
    return juce::AffineTransform::scale (area.getWidth() / gridUnits, area.getHeight() / gridUnits)
        .translated (area.getTopLeft());
}

juce::PathStrokeType lineOf (Pen pen, float iconWidth)
{
    using Line = juce::PathStrokeType;

    // The width follows the icon between two limits: 16 pixels give 1.52, anything under about 12
    // pixels stays at 1.15, and 20 pixels or more stay at 1.9. Round joints and ends suit the bent
    // lines drawn with this pen.
    if (pen == Pen::stroke)
        return { std::clamp (iconWidth * 0.095f, 1.15f, 1.9f), Line::curved, Line::rounded };

    // A ring reaches its lower limit at about 13 pixels and has no upper one: an icon of 40 pixels
    // gets a line of 3. Built from a width alone, the line has mitred joints and ends cut flat at
    // its last point.
    return Line (pen == Pen::ring ? std::max (iconWidth * 0.075f, 1.0f) : 1.0f);
}

void draw (juce::Graphics& g, const Figure& figure, Area area)
{
    // strokePath() transforms the points before it gives the line its width, so the width from
    // lineOf() is not scaled again.
    if (figure.pen == Pen::fill)
        g.fillPath (figure.path, gridTo (area));
    else
        g.strokePath (figure.path, lineOf (figure.pen, area.getWidth()), gridTo (area));
}

void draw (juce::Graphics& g, const Box& box, Area area)
{
    // Scaling and moving without rotation keep a rectangle a rectangle, so only its bounds need
    // the transform.
    const auto bounds = box.bounds.transformedBy (gridTo (area));

    // The fill test comes first because a filled box may have rounded corners too. Of the two
    // frames, the rounded one centres its line on the bounds and puts half of it outside, while
    // drawRect() keeps its line inside.
    if (box.linePixels <= 0)
        g.fillRoundedRectangle (bounds, box.cornerPixels);
    else if (box.cornerPixels > 0)
        g.drawRoundedRectangle (bounds, box.cornerPixels, box.linePixels);
    else
        g.drawRect (bounds, box.linePixels);
}
} // namespace

void drawIcon (juce::Graphics& g, Icon icon, juce::Rectangle<float> area, juce::Colour colour)
{
    // Built once, on the first call, and only read from then on.
    static const auto drawings = makeDrawings();
    const auto drawing = drawings.find (icon);

    // The lookup uses find(), so an unknown number adds no entry. Icon::none takes this way out as
    // well.
    if (drawing == drawings.end() || area.isEmpty())
        return;

    // Puts the caller's colour back when the function ends.
    const juce::Graphics::ScopedSaveState savedState (g);
    g.setColour (colour);

    for (const auto& shape : drawing->second)
        std::visit ([&] (const auto& part) { draw (g, part, area); }, shape);
}
} // namespace qelo
