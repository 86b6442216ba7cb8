// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

// A unit of a program built with strict warnings as errors, compiled (not run) by
// PublicHeaders.cmake with each compiler: every public header, and the engine's templates made
// for the types programs use.
#include "AllHeaders.h"

#include <string>

// The templates' bodies only meet the warnings once made.
template class JX::Vector2<float>;
template class JX::Vector2<unsigned int>;
template class JX::Vector2<int>;
template class JX::Vector2<double>;
template class JX::Vector3<float>;
template class JX::Vector4<float>;
template struct JX::Rectangle<float>;
template struct JX::Rectangle<int>;
template bool JX::ObjectLibrary::FindObject<JX::Object>(std::string, JX::Object*&);
template bool JX::ObjectLibrary::FindObject<JX::Shader>(std::string, JX::Shader*&);
template bool JX::ObjectLibrary::FindObject<JX::Texture>(std::string, JX::Texture*&);
template bool JX::ObjectLibrary::FindObject<JX::VertexArray>(std::string, JX::VertexArray*&);
template bool JX::ObjectLibrary::FindObject<JX::RenderTexture>(std::string, JX::RenderTexture*&);
template bool JX::ObjectLibrary::FindObject<JX::Canvas>(std::string, JX::Canvas*&);
