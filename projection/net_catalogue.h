#pragma once
// Which output projections show a net, and which: the shape catalogue read
// from the registry's net column, with the sector layouts that name a net
// shape of their own, and the predicates over projections that the view
// set-up, the dialog and the exports ask.

#include <cstdint>

#include "nets/poly_net.h"

// The descriptor of an output's net; shape -1 when it shows none.
void GetShapeDescriptor(int32_t projection, ShapeDescriptor* descriptor);
bool HasNetShape(int32_t projection);
// The output's net is the one its sector layout names.
bool IsSectorLayoutNet(int32_t projection);
// False for the outline and curved-face nets and the nets of sector layouts.
bool HasExportableNet(int32_t projection);
bool IsSphericonProjection(int32_t projection);
bool IsDualShapeProjection(int32_t projection);
bool IsPointSetProjection(int32_t projection);
// The other member of a paired net; any other id unchanged.
int32_t PartnerProjection(int32_t projection);
