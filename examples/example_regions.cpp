// A small drawing built in code: prints its curves and the loop they close.
#include <cstdio>

#include "qel/qel.h"

using namespace qel;

int main() {
  // A 10 x 10 square with a circular hole of radius 2 in its middle.
  CLoop* square = new CLoop();
  square->AddCurve(new CLine2d(CVec2<double>(0, 0), CVec2<double>(10, 0)));
  square->AddCurve(new CLine2d(CVec2<double>(10, 0), CVec2<double>(10, 10)));
  square->AddCurve(new CLine2d(CVec2<double>(10, 10), CVec2<double>(0, 10)));
  square->AddCurve(new CLine2d(CVec2<double>(0, 10), CVec2<double>(0, 0)));
  CLoop* hole = new CLoop();
  hole->AddCurve(new CArc2d(CVec2<double>(5, 5), 2.0));
  hole->Reverse();

  CPolygon* polygon = new CPolygon();
  polygon->AddLoop(square, true);
  polygon->AddLoop(hole, true);
  char* text = polygon->AsString();
  std::printf("%s", text);
  delete[] text;
  std::printf("valid %d, area %.12g (square 100 minus circle %.12g)\n", polygon->IsValid(kCheckAll) ? 1 : 0,
              polygon->Area(), 4.0 * 3.14159265358979323846);
  polygon->Free();
  return 0;
}
