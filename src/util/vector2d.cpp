/*
 * Does arithmetic component by component on pairs of doubles. The overloads that take a vector
 * pass its components to those that take two numbers, which change the object and return it.
 */
#include "util/vector2d.h"

#include <cmath>

Vector2D::Vector2D() : x(0), y(0) {}

Vector2D::Vector2D(const Vector2D* v) : x(v->x), y(v->y) {}

Vector2D::Vector2D(double a, double b) : x(a), y(b) {}

Vector2D& Vector2D::add(Vector2D v) { return add(v.x, v.y); }

Vector2D& Vector2D::add(double a, double b) {
  x += a;
  y += b;
  return *this;
}

Vector2D& Vector2D::subtract(Vector2D v) { return subtract(v.x, v.y); }

Vector2D& Vector2D::subtract(double a, double b) {
  x -= a;
  y -= b;
  return *this;
}

Vector2D& Vector2D::multiply(Vector2D v) { return multiply(v.x, v.y); }

Vector2D& Vector2D::multiply(double a, double b) {
  x *= a;
  y *= b;
  return *this;
}

Vector2D& Vector2D::divide(Vector2D v) { return divide(v.x, v.y); }

Vector2D& Vector2D::divide(double a, double b) {
  x /= a;
  y /= b;
  return *this;
}

Vector2D& Vector2D::set(Vector2D v) { return set(v.x, v.y); }

Vector2D& Vector2D::set(double a, double b) {
  x = a;
  y = b;
  return *this;
}

double Vector2D::dot(Vector2D v) const { return v.x * x + v.y * y; }

// The length is taken before either component changes: (3, 4) has length 5 and becomes (0.6, 0.8).
Vector2D& Vector2D::normalize() {
  double len = std::sqrt(x * x + y * y);
  x /= len;
  y /= len;
  return *this;
}

// v is already a copy, so the in-place add leaves the caller's two vectors as they were; the three
// functions below rely on the same.
Vector2D Vector2D::addVectors(Vector2D v, Vector2D w) { return v.add(w); }

Vector2D Vector2D::subtractVectors(Vector2D v, Vector2D w) { return v.subtract(w); }

Vector2D Vector2D::multiplyVectors(Vector2D v, Vector2D w) { return v.multiply(w); }

Vector2D Vector2D::divideVectors(Vector2D v, Vector2D w) { return v.divide(w); }

double Vector2D::dotVectors(Vector2D v, Vector2D w) { return v.x * w.x + v.y * w.y; }
