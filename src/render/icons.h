#pragma once
// The icon shapes an Image can name in its `icon` field, drawn as smooth vector shapes:
//   circle ring star heart coin lock play pause gear (settings) home back (arrow-left)
//   forward (arrow-right) close (cross) check plus paw cat video (ad) gift sound (speaker)
//   music trophy restart (retry) info next (chevron-right) previous (chevron-left)
//   menu (bars) person (character) triangle
#include <string>

namespace render {

// The shader's number for an icon name; 0 for an unknown name (drawn as a rounded square).
int iconNumber(const std::string& name);

}  // namespace render
