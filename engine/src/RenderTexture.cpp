// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

#include "OpenGL/RenderTexture.h"

#include "Core/Window.h"
#include "OpenGL/Canvas.h"
#include "OpenGL/Context.h"
#include "OpenGL/Drawables.h"
#include "OpenGL/ObjectLibrary.h"
#include "OpenGL/Shader.h"
#include "OpenGL/Texture.h"
#include "OpenGL/VertexArray.h"
#include "DrawQuad.h"
#include "EngineUniforms.h"
#include "GlCheck.h"

#include <glad/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace JX
{
    namespace
    {
        // A colour as the shaders receive it: each byte divided by 255.
        Vector4<float> NormalizedColor(Color color)
        {
            // For example, 255 becomes 1.0 and 51 becomes 0.2.
            return Vector4<float>(static_cast<float>(color.r) / 255.0f, static_cast<float>(color.g) / 255.0f,
                                  static_cast<float>(color.b) / 255.0f, static_cast<float>(color.a) / 255.0f);
        }

        // A rectangle as the (x, y, width, height) of "u_textureSource".
        Vector4<float> SourceVector(Rectanglef rectangle)
        {
            // The vertex shader computes coordinate * (width, height) + (x, y). The source (0.5,
            // 0, 0.5, 1) therefore turns the quad's 0 to 1 in x into 0.5 to 1, the right half of
            // the texture.
            return Vector4<float>(rectangle.x(), rectangle.y(), rectangle.width(), rectangle.height());
        }

        // A size relative to the texels of the source rectangle, made absolute.
        Vector2f TexelSize(const Texture& texture, Vector2f size, Rectanglef sourceRectangle)
        {
            // A 64 x 32 texture with size (2, 2) and a source 0.5 wide and 1 high gives 64 * 2 *
            // 0.5 = 64 by 32 * 2 * 1 = 64.
            return Vector2f(static_cast<float>(texture.getWidth()) * size.x * sourceRectangle.width(),
                            static_cast<float>(texture.getHeight()) * size.y * sourceRectangle.height());
        }
    }

    // The three defaults are borrowed from ObjectLibrary, which rewrites them whenever its entries
    // change. They are null while the library has no such entry, so the draws check before using
    // them.
    Shader* RenderTexture::DefaultColoredShader = nullptr;
    Shader* RenderTexture::DefaultTexturedShader = nullptr;
    VertexArray* RenderTexture::DefaultVertexArray = nullptr;

    // Without a scale of its own, one coordinate unit is one pixel of the target.
    RenderTexture::RenderTexture(Vector2u size)
        : RenderTexture(size, Vector2f(static_cast<float>(size.x), static_cast<float>(size.y)))
    {
    }

    RenderTexture::RenderTexture(Vector2u size, Vector2f coordinateScale)
        : m_Size(size), m_CoordinateScale(coordinateScale)
    {
        setDefaults();
        // Runs allocate() from inside the constructor, so it is this class's version that runs: an
        // override in a derived class is not reachable yet.
        link();
    }

    RenderTexture::~RenderTexture()
    {
        // Has to happen here, while release() still resolves to this class; in ~Object the
        // framebuffer would no longer be deleted.
        unlink();
        // The texture is a chain member of its own: it releases its name, or nothing once torn down.
        delete m_ColorTexture;
        m_ColorTexture = nullptr;
    }

    void RenderTexture::bind()
    {
        Context::BindFramebuffer(m_FramebufferID);
        // The viewport is GL state shared by all targets; left at another target's size, the
        // drawing would be stretched or cut off.
        glCheck(glViewport(0, 0, static_cast<GLsizei>(m_Size.x), static_cast<GLsizei>(m_Size.y)));
    }

    void RenderTexture::unbind()
    {
        // Name 0 is the default framebuffer, the one that belongs to the window.
        Context::BindFramebuffer(0);
    }

    void RenderTexture::allocate()
    {
        glCheck(glGenFramebuffers(1, &m_FramebufferID));
        // The attachment below goes to whichever framebuffer is bound, so the new one must be
        // bound first.
        bind();
        // Linked again after a release: the old texture has no name left and is replaced.
        delete m_ColorTexture;
        // Four channels, so the target keeps alpha and can be blended when it is drawn as a
        // texture itself.
        m_ColorTexture = new Texture(m_Size, 4);
        glCheck(glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                       m_ColorTexture->getTextureID(), 0));
        unbind();
    }

    void RenderTexture::release()
    {
        if (m_FramebufferID != 0)
        {
            glCheck(glDeleteFramebuffers(1, &m_FramebufferID));
            // Zero marks the framebuffer as released: isValid() turns false and a second release
            // skips the deletion.
            m_FramebufferID = 0;
        }
        // The texture object stays for whoever holds it; the chain's teardown has released it already.
        if (m_ColorTexture != nullptr)
            m_ColorTexture->unlink();
    }

    void RenderTexture::setDefaults()
    {
        // Looks up just the defaults still missing. The pointers are static, so what one render
        // texture finds serves the others too.
        if (DefaultVertexArray == nullptr)
            ObjectLibrary::FindObject<VertexArray>("DefaultVertexArray", DefaultVertexArray);
        if (DefaultTexturedShader == nullptr)
            ObjectLibrary::FindObject<Shader>("DefaultTexturedShader", DefaultTexturedShader);
        if (DefaultColoredShader == nullptr)
            ObjectLibrary::FindObject<Shader>("DefaultColoredShader", DefaultColoredShader);
    }

    unsigned RenderTexture::getWidth() const
    {
        return m_Size.x;
    }
    unsigned RenderTexture::getHeight() const
    {
        return m_Size.y;
    }
    Vector2f RenderTexture::getCoordinateScale() const
    {
        return m_CoordinateScale;
    }
    Vector2f RenderTexture::getOffset() const
    {
        return m_Offset;
    }
    float RenderTexture::getScale() const
    {
        return m_Scale;
    }
    Vector2f RenderTexture::getScaleCenter() const
    {
        return m_ScaleCenter;
    }
    Texture* RenderTexture::getColorTexture()
    {
        // The texture stays owned by this object: the destructor deletes it, and so does
        // allocate() when it makes a replacement after a relink. A held pointer ends there.
        return m_ColorTexture;
    }
    const Texture* RenderTexture::getColorTexture() const
    {
        return m_ColorTexture;
    }

    bool RenderTexture::isValid() const
    {
        // False after a release, and also when the colour texture alone has been unlinked.
        return m_FramebufferID != 0 && m_ColorTexture != nullptr && m_ColorTexture->isValid();
    }

    // Every camera setter drops the projection kept for the draws.
    void RenderTexture::setCoordinateScale(Vector2f coordinateScale)
    {
        m_CoordinateScale = coordinateScale;
        // createProjectionMatrix() reads the coordinate scale, offset, scale and scale centre. A
        // setter that changed one of them without clearing this flag would leave later draws with
        // the old camera.
        m_DrawProjectionValid = false;
    }

    void RenderTexture::setOffset(Vector2f offset)
    {
        m_Offset = offset;
        m_DrawProjectionValid = false;
    }

    void RenderTexture::addOffset(Vector2f delta)
    {
        m_Offset += delta;
        m_DrawProjectionValid = false;
    }

    void RenderTexture::setScale(float scale)
    {
        m_Scale = scale;
        m_DrawProjectionValid = false;
    }

    void RenderTexture::setScaleCenter(Vector2f scaleCenter)
    {
        m_ScaleCenter = scaleCenter;
        m_DrawProjectionValid = false;
    }

    // NOTE: glm's translate/rotate/scale on a matrix give the same floats as multiplying by the
    // separate transform (the skipped terms are exact zeros), without the full 4 x 4 products.
    glm::mat4 RenderTexture::createProjectionMatrix(bool applyScale, bool applyOffset) const
    {
        // Maps 0 to the coordinate scale onto -1 to 1 with y pointing up: at a scale of 800, x =
        // 400 lands on 0, the middle.
        glm::mat4 projection = glm::ortho(0.0f, m_CoordinateScale.x, 0.0f, m_CoordinateScale.y, -1.0f, 1.0f);
        // A scale of 0 counts as no scaling; applied, it would collapse everything into one point.
        if (applyScale && m_Scale != 0.0f)
        {
            // The centre is a fraction of the visible area: (0.5, 0.5) at 800 x 600 puts the pivot
            // at (400, 300). With a scale of 2, x = 500 then goes to (500 - 400) * 2 + 400 = 600,
            // while the pivot stays put.
            const glm::vec3 pivot(m_CoordinateScale.x * m_ScaleCenter.x, m_CoordinateScale.y * m_ScaleCenter.y, 0.0f);
            projection = glm::translate(projection, pivot);
            projection = glm::scale(projection, glm::vec3(m_Scale, m_Scale, m_Scale));
            projection = glm::translate(projection, -pivot);
        }
        // Multiplied in last, the offset acts on a point first, so it is measured in unscaled
        // units. It is negated because it moves the camera: an offset of 100 shifts the content
        // 100 to the left.
        if (applyOffset && (m_Offset.x != 0.0f || m_Offset.y != 0.0f))
            projection = glm::translate(projection, glm::vec3(-m_Offset.x, -m_Offset.y, 0.0f));
        return projection;
    }

    const glm::mat4& RenderTexture::drawProjection()
    {
        // Built at the first draw after a camera change and then reused. The returned reference is
        // to the member, so a later rebuild changes what it shows.
        if (!m_DrawProjectionValid)
        {
            m_DrawProjection = createProjectionMatrix(true, true);
            m_DrawProjectionValid = true;
        }
        return m_DrawProjection;
    }

    glm::mat4 RenderTexture::createModelMatrix(Vector2f position, Vector2f size, float rotation,
                                               Vector2f rotationCenter) const
    {
        // The transforms act on the unit quad in reverse order of the calls: scaled to its size,
        // turned about the pivot, then moved to the position.
        glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(position.x, position.y, 0.0f));
        if (rotation != 0.0f)
        {
            // The pivot is in scaled units because the scaling acts first: a centre of (0.5, 0.5)
            // on a 100 x 50 quad is (50, 25).
            const glm::vec3 pivot(rotationCenter.x * size.x, rotationCenter.y * size.y, 0.0f);
            model = glm::translate(model, pivot);
            // The angle is in radians, and a positive one turns counter-clockwise with y up.
            model = glm::rotate(model, rotation, glm::vec3(0.0f, 0.0f, 1.0f));
            model = glm::translate(model, -pivot);
        }
        return glm::scale(model, glm::vec3(size.x, size.y, 1.0f));
    }

    void RenderTexture::clear(Color color)
    {
        // glClear acts on the bound framebuffer, so this one is bound first, and it stays bound
        // afterwards. The draws below do not call bind() themselves: their target must be bound
        // before them.
        bind();
        const Vector4<float> normalized = NormalizedColor(color);
        glCheck(glClearColor(normalized.x, normalized.y, normalized.z, normalized.w));
        glCheck(glClear(GL_COLOR_BUFFER_BIT));
    }

    void RenderTexture::draw(Texture* texture, Vector2f position, Vector2f size, bool absoluteSize, float rotation,
                             Vector2f rotationCenter, Rectanglef sourceRectangle, Color color, Shader* shader)
    {
        if (texture == nullptr)
            return;
        // A caller's own shader is also given the texture, source and colour here, unlike in the
        // vertex array form of draw.
        if (shader == nullptr)
            shader = DefaultTexturedShader;
        // Only without the library's default entries; nothing could be drawn.
        if (shader == nullptr || DefaultVertexArray == nullptr)
            return;

        Detail::EngineUniforms::SetTexture(*shader, Detail::UNIFORM_TEXTURE0, 0, *texture);
        // The conversion must precede the model matrix, whose scaling and pivot both use the final
        // size.
        if (!absoluteSize)
            size = TexelSize(*texture, size, sourceRectangle);
        Detail::DrawQuad(*shader, *DefaultVertexArray, drawProjection(),
                         createModelMatrix(position, size, rotation, rotationCenter), [&](Shader& s) {
                             Detail::EngineUniforms::SetVector4f(s, Detail::UNIFORM_TEXTURE_SOURCE,
                                                                 SourceVector(sourceRectangle));
                             Detail::EngineUniforms::SetVector4f(s, Detail::UNIFORM_COLOR, NormalizedColor(color));
                         });
    }

    void RenderTexture::draw(const Sprite& sprite)
    {
        draw(sprite.texture, sprite.position, sprite.size, sprite.absoluteSize, sprite.rotation, sprite.rotationCenter,
             sprite.sourceRectangle, sprite.color, sprite.shader);
    }

    void RenderTexture::draw(VertexArray* vertexArray, Vector2f position, Vector2f size, bool absoluteSize,
                             float rotation, Vector2f rotationCenter, Color color, Shader* shader, Texture* texture,
                             Rectanglef sourceRectangle)
    {
        if (vertexArray == nullptr)
            return;

        // NOTE: a caller's own shader gets no texture bind and no source: its textures are its own.
        if (shader == nullptr)
        {
            // The textured shader is chosen by the presence of a texture, since the coloured one
            // has no sampler or source uniform to set.
            shader = texture != nullptr ? DefaultTexturedShader : DefaultColoredShader;
            if (shader == nullptr)
                return;
            if (texture != nullptr)
            {
                Detail::EngineUniforms::SetTexture(*shader, Detail::UNIFORM_TEXTURE0, 0, *texture);
                Detail::EngineUniforms::SetVector4f(*shader, Detail::UNIFORM_TEXTURE_SOURCE,
                                                    SourceVector(sourceRectangle));
            }
        }

        // A relative size needs a texture for its texel size; without one the size counts as absolute.
        if (!absoluteSize && texture != nullptr)
            size = TexelSize(*texture, size, sourceRectangle);
        // The colour is set for either kind of shader, so a caller's own shader still receives it.
        Detail::DrawQuad(
            *shader, *vertexArray, drawProjection(), createModelMatrix(position, size, rotation, rotationCenter),
            [&](Shader& s) { Detail::EngineUniforms::SetVector4f(s, Detail::UNIFORM_COLOR, NormalizedColor(color)); });
    }

    void RenderTexture::draw(const Polygon& polygon)
    {
        draw(polygon.vertexArray, polygon.position, polygon.size, polygon.absoluteSize, polygon.rotation,
             polygon.rotationCenter, polygon.color, polygon.shader, polygon.texture, polygon.sourceRectangle);
    }

    void RenderTexture::drawLine(Vector2f from, Vector2f to, float thickness, Color color)
    {
        const float dx = to.x - from.x;
        const float dy = to.y - from.y;
        // Measured from the +y axis towards +x: the unit quad stands upright before it is turned.
        const float angle = atan2f(dx, dy);
        const float length = sqrtf(dx * dx + dy * dy);
        // The quad is centred on the start point and turned about the middle of its bottom edge,
        // which is that point. From (0, 0) to (10, 0) with thickness 2 it starts at (-1, 0), sized
        // 2 x 10, pivot (1, 0). The angle of pi/2 is negated for a clockwise turn, which takes its
        // top middle from (0, 10) to (10, 0). Equal end points give length 0 and nothing visible.
        draw(DefaultVertexArray, Vector2f(from.x - thickness * 0.5f, from.y), Vector2f(thickness, length), true, -angle,
             Vector2f(0.5f, 0.0f), color, nullptr, nullptr, Rectanglef(0, 0, 1, 1));
    }

    void RenderTexture::draw(Canvas* canvas)
    {
        Window* window = Window::GetInstance();
        if (window == nullptr || canvas == nullptr)
            return;
        Shader* shader = DefaultTexturedShader;
        if (shader == nullptr || DefaultVertexArray == nullptr)
            return;

        // The display space is in fractions of the window's coordinate scale: (0.5, 0, 0.5, 1) at
        // 800 x 600 becomes position (400, 0) and size 400 x 600.
        const Rectanglef space = canvas->getDisplaySpace();
        const Vector2f scale = window->getCoordinateScale();
        const glm::mat4 model =
            createModelMatrix(Vector2f(space.x() * scale.x, space.y() * scale.y),
                              Vector2f(space.width() * scale.x, space.height() * scale.y), 0.0f, Vector2f(0.0f, 0.0f));
        // Leaves out zoom and offset, so a canvas keeps its place on the target while the camera
        // moves. The cached projection includes both and cannot be used here.
        Detail::DrawQuad(*shader, *DefaultVertexArray, createProjectionMatrix(false, false), model, [&](Shader& s) {
            Detail::EngineUniforms::SetVector4f(s, Detail::UNIFORM_COLOR, NormalizedColor(canvas->m_Color));
            Detail::EngineUniforms::SetRenderTexture(s, Detail::UNIFORM_TEXTURE0, 0, *canvas);
            // The canvas is shown whole, from corner to corner of its colour texture.
            Detail::EngineUniforms::SetVector4f(s, Detail::UNIFORM_TEXTURE_SOURCE,
                                                Vector4<float>(0.0f, 0.0f, 1.0f, 1.0f));
        });
    }
}
