// The four handle types scripts hold for physics (`physicEngine`, `physObject`,
// `physEnvObject`, `physJoint` are these handles stored by value), and what each points to.
//
// Use:
//   PhysicEngineHandle engine = createPhysicEngine(gravity, damping);
//   PhysObjectHandle box = engine->addObjectForTexturedCube(position, size);
//   if (PhysicsBody* body = bodyOf(box)) body->solverBody->SetMass(2.0f);
//
// A body, environment body or joint handle keeps its simulation alive: the records it names
// live in the simulation, by index, for as long as the simulation does.
#pragma once

#include <cstdint>

#include "physics/tokamak_simulation.h"
#include "store/rw_smart_pointer.h"

struct PhysicEngineNameFunctor {
  const char* operator()() const { return "PhysicEngine"; }
};
struct PhysObjectNameFunctor {
  const char* operator()() const { return "PhysObject"; }
};
struct PhysEnvObjectNameFunctor {
  const char* operator()() const { return "PhysEnvObject"; }
};
struct PhysJointNameFunctor {
  const char* operator()() const { return "PhysJoint"; }
};

using PhysicEngineHandle =
    RwSmartPointer<TokamakSimulation, DeleteDestruct, PhysicEngineNameFunctor>;

// A body of a simulation: the simulation and the body's index in its body list.
struct TokaObject {
  PhysicEngineHandle simulation;
  int32_t index = -1;
};

// An environment body: the simulation and the index in its environment list.
struct TokaEnvObject {
  PhysicEngineHandle simulation;
  int32_t index = -1;
};

// A joint of a simulation; null when the solver refused it.
struct TokaJoint {
  PhysicEngineHandle simulation;
  neJoint* joint = nullptr;
};

using PhysObjectHandle = RwSmartPointer<TokaObject, DeleteDestruct, PhysObjectNameFunctor>;
using PhysEnvObjectHandle =
    RwSmartPointer<TokaEnvObject, DeleteDestruct, PhysEnvObjectNameFunctor>;
using PhysJointHandle = RwSmartPointer<TokaJoint, DeleteDestruct, PhysJointNameFunctor>;

// A fresh handle owning `object`.
template <class Handle, class T>
Handle makePhysicsHandle(T* object) {
  Handle handle;
  handle.bind(object, newCounterCell(), true);
  return handle;
}

// The record a handle names, or null when the handle is empty, has no simulation, or names
// an index the simulation does not have.
PhysicsBody* bodyOf(const PhysObjectHandle& handle);
PhysicsEnvBody* envBodyOf(const PhysEnvObjectHandle& handle);
