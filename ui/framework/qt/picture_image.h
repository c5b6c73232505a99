/*
 * The Picture's Image type, which holds a single QImage.
 */
#pragma once

#include <QImage>

#include "ui/framework/picture.h"

struct ui::Picture::Image {
  QImage image;
};
