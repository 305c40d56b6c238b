// labelplu-designer: the label template designer.
#include "designer/app/DesignerMain.h"

int main(int argc, char** argv) {
  return labelplu::designer::DesignerMain(argc, argv);
}
