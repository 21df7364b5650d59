#include <qel/qel.h>

#include <cstdio>

int main() {
  qel::CLine2d* line = new qel::CLine2d(qel::CVec2<double>(0, 0), qel::CVec2<double>(3, 4));
  const bool ok = line->Length() == 5.0;
  line->Free();
  std::printf("qel %s: %s\n", qel::GetVersionString(), ok ? "ok" : "wrong");
  return ok ? 0 : 1;
}
