// The draft database's files in the test's private home.
#pragma once

#include "app/data/models/draft_image.h"
#include "app/providers/draft_image_provider.h"

#include <string>

namespace testing_support {

// Closes the store and removes its files, as on a machine where nothing was saved yet.
void removeDraftStore();

// PRAGMA integrity_check of the draft database, on a connection of its own: "ok" when sound.
std::string draftStoreIntegrity();

// A PNG file of `width` by `height` pixels of noise (which does not compress) whose first
// pixel holds `mark` in its colour, so a test can tell which save a stored picture came from.
crayonia::DraftImage::Bytes markedPicture(unsigned mark, int width = 64, int height = 64);
// The mark of such a picture; throws when the bytes are not a PNG file.
unsigned markOf(const crayonia::DraftImage::Bytes& png);

// A stored drawing of 1 + mark % 50 strokes, each in the colour `mark`, on a small line art.
crayonia::DraftDrawing markedDrawing(unsigned mark);
// The mark of such a drawing; throws when it cannot be read or has not all its strokes.
unsigned markOfDrawing(const crayonia::DraftImage::Bytes& drawing);

}  // namespace testing_support
