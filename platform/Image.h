#pragma once
// Images for cells and views: the application's named images, files read from disk, scaling.
//
// The named images ("male", "female", "questionMark", and the header's "sortAscending" and
// "sortDescending") are drawn by code, so they need no resource files and stay sharp at any scale.

#include <QImage>
#include <string>

class Image {
public:
    Image() = default;
    explicit Image(QImage image) : image_(std::move(image)) {}

    // A null image for an unknown name.
    static Image imageNamed(const std::string& name);
    // A null image when the file cannot be read as an image.
    static Image imageWithContentsOfFile(const std::string& path);
    // The file's image scaled to `height`, its width in proportion, decoded at that size where
    // the format allows (a large photo is not read whole); null when unreadable. Safe on a
    // worker thread.
    static Image imageWithContentsOfFileScaledToHeight(const std::string& path, int height);

    bool isNull() const { return image_.isNull(); }
    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    // Fits inside the box, keeping the proportions; never scales up.
    Image scaledToFit(int maxWidth, int maxHeight) const;

    // The name it was made from ("" for other images); lets tests compare cells by name.
    const std::string& name() const { return name_; }
    const QImage& qimage() const { return image_; }

private:
    QImage image_;
    std::string name_;
};
