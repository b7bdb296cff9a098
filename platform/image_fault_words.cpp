// The one wording of why an image file gave no image, for the status line and for the page's
// check of uploaded parts alike.
#include "platform/image_file.h"

const char* ImageFaultWords(ImageFault fault) {
    switch (fault) {
        case ImageFault::none:
            return "";
        case ImageFault::missing:
            return "is missing";
        case ImageFault::unreadable:
            return "cannot be read";
        case ImageFault::tooLarge:
            return "is too large";
        case ImageFault::notPng:
            return "is not a PNG file";
        case ImageFault::damaged:
            break;
    }
    return "is damaged";
}
