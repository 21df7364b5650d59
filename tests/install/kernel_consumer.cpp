// The kernel on its own: qel::kernel offers its headers without the search
// library.
#include <qel/kernel/kernel.h>

#include <cstdio>

int main() {
  qel::CArc2d* circle = new qel::CArc2d(qel::CVec2<double>(0, 0), 1.0);
  const qel::CBox2<double> box = circle->Box();
  const bool ok = box.Width() > 1.999 && box.Width() < 2.001;
  circle->Free();
  std::printf("qel kernel: %s\n", ok ? "ok" : "wrong");
  return ok ? 0 : 1;
}
