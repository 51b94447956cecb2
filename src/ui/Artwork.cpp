/*
 * Loads pictures from embedded resources, or from a lookup set by detail::setResourceLookup,
 * cleans them, and caches them by file name for the life of the process. Cleaning makes the black
 * of a black-cornered picture transparent and trims a border of uniform colour. Drawing fits the
 * picture into a box without enlarging it, then draws a copy pre-scaled to at most twice the
 * fitted size. These copies live in a second cache that is emptied whole when it reaches its cap.
 * Setting a lookup empties both caches.
 */
#include "ui/Artwork.h"

#include "BrenlowResources.h"

#include <cmath>
#include <map>

namespace brenlow::ui::artwork
{
namespace
{
constexpr int maximumScaledCopies = 32;

struct Caches
{
    std::map<juce::String, juce::Image> pictures;
    std::map<juce::String, juce::Image> scaledCopies;
    detail::ResourceLookup lookup;
};

Caches& caches()
{
    // Built on first use and shared by every function here.
    static Caches instance;
    return instance;
}

const char* embeddedResource (const char* resourceName, int& sizeInBytes)
{
    return BrenlowResources::getNamedResource (resourceName, sizeInBytes);
}

bool hasBlackBackground (const juce::Image& image)
{
    // All four corners must be nearly opaque (alpha of at least 250) with every channel at 12 or
    // below.
    const auto w = image.getWidth() - 1, h = image.getHeight() - 1;
    for (auto corner : { image.getPixelAt (0, 0), image.getPixelAt (w, 0), image.getPixelAt (0, h), image.getPixelAt (w, h) })
        if (corner.getAlpha() < 250 || corner.getRed() > 12 || corner.getGreen() > 12 || corner.getBlue() > 12)
            return false;
    return true;
}

// Black becomes transparent and bright parts stay opaque: each pixel's
// alpha becomes its brightest channel.
juce::Image keyOutBlack (const juce::Image& source)
{
    juce::Image keyed (juce::Image::ARGB, source.getWidth(), source.getHeight(), true);
    const juce::Image::BitmapData in (source, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData out (keyed, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < source.getHeight(); ++y)
        for (int x = 0; x < source.getWidth(); ++x)
        {
            const auto c = in.getPixelColour (x, y);
            // For example, pure red (255, 0, 0) stays fully opaque, while a dark grey (10, 10, 10)
            // gets alpha 10.
            out.setPixelColour (x, y, c.withAlpha (juce::jmax (c.getRed(), c.getGreen(), c.getBlue())));
        }
    return keyed;
}

bool matches (juce::Colour pixel, juce::Colour reference)
{
    // Two nearly transparent pixels match whatever their colour; otherwise every channel, alpha
    // included, must lie within 6.
    if (pixel.getAlpha() < 8 && reference.getAlpha() < 8)
        return true;
    const auto near = [] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) <= 6; };
    return near (pixel.getAlpha(), reference.getAlpha()) && near (pixel.getRed(), reference.getRed())
           && near (pixel.getGreen(), reference.getGreen()) && near (pixel.getBlue(), reference.getBlue());
}

juce::Image trimUniformBorder (const juce::Image& image)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    const auto width = image.getWidth(), height = image.getHeight();
    // The top-left pixel is taken as the border colour.
    const auto reference = data.getPixelColour (0, 0);

    const auto rowDiffers = [&] (int y) {
        for (int x = 0; x < width; ++x)
            if (! matches (data.getPixelColour (x, y), reference))
                return true;
        return false;
    };
    const auto columnDiffers = [&] (int x) {
        for (int y = 0; y < height; ++y)
            if (! matches (data.getPixelColour (x, y), reference))
                return true;
        return false;
    };

    int top = 0;
    while (top < height && ! rowDiffers (top))
        ++top;
    // A picture that is uniform throughout leaves top on the last row; bottom then equals top, and
    // the one-row result is rejected below.
    if (top == height)
        top = height - 1;

    int bottom = height - 1;
    while (bottom > top && ! rowDiffers (bottom))
        --bottom;

    int left = 0;
    while (left < width && ! columnDiffers (left))
        ++left;
    if (left == width)
        left = 0;

    int right = width - 1;
    while (right > left && ! columnDiffers (right))
        --right;

    const juce::Rectangle<int> content (left, top, right - left + 1, bottom - top + 1);
    // Content under 2 pixels on either side, or no border at all, returns the image unchanged.
    // Otherwise the crop is copied so that it stops sharing pixels with the full image.
    if (content.getWidth() < 2 || content.getHeight() < 2 || content == image.getBounds())
        return image;
    return image.getClippedImage (content).createCopy();
}

juce::Image loadUncached (const juce::String& fileName)
{
    int size = 0;
    const auto name = detail::resourceNameFor (fileName);
    const auto& lookup = caches().lookup;
    // A lookup set through detail::setResourceLookup takes the place of the embedded resources
    // entirely.
    const char* data = lookup ? lookup (name.toRawUTF8(), size) : embeddedResource (name.toRawUTF8(), size);
    if (data == nullptr || size <= 0)
        return {};

    // Data that cannot be decoded gives an invalid image, which cleanUp returns unchanged.
    return detail::cleanUp (juce::ImageFileFormat::loadFrom (data, (size_t) size));
}

// Halves the picture while it stays at least twice the target, then makes
// one last step to the exact size, so large pictures scaled far down stay smooth.
juce::Image scaledCopy (const juce::Image& picture, int targetWidth, int targetHeight)
{
    auto image = picture;
    // For example, 1024×1024 aimed at 100×100 halves to 512, 256 and 128, stops because 128 is
    // under 200, then rescales to 100.
    while (image.getWidth() >= 2 * targetWidth && image.getHeight() >= 2 * targetHeight && image.getWidth() > 2
           && image.getHeight() > 2)
        image = image.rescaled (image.getWidth() / 2, image.getHeight() / 2, juce::Graphics::highResamplingQuality);

    if (image.getWidth() != targetWidth || image.getHeight() != targetHeight)
        image = image.rescaled (targetWidth, targetHeight, juce::Graphics::highResamplingQuality);
    return image;
}
} // namespace

juce::Image load (const juce::String& fileName)
{
    auto& pictures = caches().pictures;
    const auto found = pictures.find (fileName);
    if (found != pictures.end())
        return found->second;

    // Failures are cached too, as invalid images, so a missing resource is looked up only once.
    auto picture = loadUncached (fileName);
    pictures[fileName] = picture;
    return picture;
}

bool has (const juce::String& fileName)
{
    return load (fileName).isValid();
}

juce::Rectangle<int> fitWithin (const juce::Image& image, juce::Rectangle<int> box)
{
    if (! image.isValid() || box.getWidth() < 1 || box.getHeight() < 1)
        return {};

    const double w = image.getWidth(), h = image.getHeight();
    // The scale is capped at 1, so a picture is never enlarged. For example, 400×200 in a 100×100
    // box scales by 0.25 to 100×50. It is centred vertically at y + 25 but stays at the box's left
    // edge.
    const auto scale = juce::jmin ((double) box.getWidth() / w, (double) box.getHeight() / h, 1.0);
    const auto fittedWidth = (int) std::lround (w * scale);
    const auto fittedHeight = (int) std::lround (h * scale);
    return { box.getX(), box.getY() + (box.getHeight() - fittedHeight) / 2, fittedWidth, fittedHeight };
}

juce::Rectangle<int> drawFitted (juce::Graphics& g, const juce::String& fileName, juce::Rectangle<int> box)
{
    const auto picture = load (fileName);
    const auto fitted = fitWithin (picture, box);
    if (! picture.isValid() || fitted.getWidth() < 1 || fitted.getHeight() < 1)
        return {};

    // Twice the drawn size, for sharp pixels on high-density displays.
    const auto targetWidth = juce::jmin (fitted.getWidth() * 2, picture.getWidth());
    const auto targetHeight = juce::jmin (fitted.getHeight() * 2, picture.getHeight());
    const auto key = fileName + "|" + juce::String (targetWidth) + "x" + juce::String (targetHeight);

    auto& copies = caches().scaledCopies;
    auto found = copies.find (key);
    if (found == copies.end())
    {
        // The whole cache is dropped at the cap rather than one entry being evicted.
        if ((int) copies.size() >= maximumScaledCopies)
            copies.clear();
        found = copies.emplace (key, scaledCopy (picture, targetWidth, targetHeight)).first;
    }

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // The copy is drawn scaled into the fitted rectangle.
    g.drawImage (found->second, fitted.toFloat(), juce::RectanglePlacement::centred);
    return fitted;
}

namespace detail
{
void setResourceLookup (ResourceLookup lookup)
{
    auto& c = caches();
    // Cached pictures came from the previous source, so they are dropped.
    c.lookup = std::move (lookup);
    c.pictures.clear();
    c.scaledCopies.clear();
}

juce::String resourceNameFor (const juce::String& fileName)
{
    // For example, "logo-dark.png" becomes "logo_dark_png".
    return fileName.replaceCharacter ('.', '_').replaceCharacter ('-', '_');
}

juce::Image cleanUp (juce::Image decoded)
{
    // Invalid pictures, and those one pixel wide or high, are returned untouched.
    if (! decoded.isValid() || decoded.getWidth() <= 1 || decoded.getHeight() <= 1)
        return decoded;

    if (hasBlackBackground (decoded))
        decoded = keyOutBlack (decoded);
    // Trimming runs after keying, so a black border keyed to transparent is trimmed as a uniform
    // border.
    return trimUniformBorder (decoded);
}

int scaledCopyCount()
{
    return (int) caches().scaledCopies.size();
}
} // namespace detail

} // namespace brenlow::ui::artwork
